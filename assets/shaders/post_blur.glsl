// A 9-tap Gaussian blur along _Direction (in texels).
#cull off
#zwrite off
#ztest off
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize = vec4(1.0);
#vertex
in vec3 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
#fragment
uniform vec4 _Direction = vec4(1.0, 0.0, 0.0, 0.0);
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec2 step = _Direction.xy * _MainTex_TexelSize.xy;
  vec3 c = texture(_MainTex, v_uv).rgb * 0.2270270270;
  c += (texture(_MainTex, v_uv + step * 1.3846153846).rgb + texture(_MainTex, v_uv - step * 1.3846153846).rgb) * 0.3162162162;
  c += (texture(_MainTex, v_uv + step * 3.2307692308).rgb + texture(_MainTex, v_uv - step * 3.2307692308).rgb) * 0.0702702703;
  fragColor = vec4(c, 1.0);
}

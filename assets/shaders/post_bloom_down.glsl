// Bloom, going down: a 4-tap box filter to half size.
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
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec2 o = _MainTex_TexelSize.xy;
  vec3 c = texture(_MainTex, v_uv + vec2(-o.x, -o.y)).rgb + texture(_MainTex, v_uv + vec2(o.x, -o.y)).rgb +
           texture(_MainTex, v_uv + vec2(-o.x, o.y)).rgb + texture(_MainTex, v_uv + vec2(o.x, o.y)).rgb;
  fragColor = vec4(c * 0.25, 1.0);
}

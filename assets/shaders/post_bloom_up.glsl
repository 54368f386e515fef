// Bloom, going up: the smaller level enlarged with a tent filter, plus this level's own light.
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
uniform sampler2D _BloomTex;
uniform float _SampleScale = 1.0;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec2 o = _MainTex_TexelSize.xy * _SampleScale;
  vec3 c = texture(_MainTex, v_uv).rgb * 4.0;
  c += (texture(_MainTex, v_uv + vec2(-o.x, 0.0)).rgb + texture(_MainTex, v_uv + vec2(o.x, 0.0)).rgb +
        texture(_MainTex, v_uv + vec2(0.0, -o.y)).rgb + texture(_MainTex, v_uv + vec2(0.0, o.y)).rgb) * 2.0;
  c += texture(_MainTex, v_uv + vec2(-o.x, -o.y)).rgb + texture(_MainTex, v_uv + vec2(o.x, -o.y)).rgb +
       texture(_MainTex, v_uv + vec2(-o.x, o.y)).rgb + texture(_MainTex, v_uv + vec2(o.x, o.y)).rgb;
  fragColor = vec4(c / 16.0 + texture(_BloomTex, v_uv).rgb, 1.0);
}

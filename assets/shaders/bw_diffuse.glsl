// Black and white: the image blended toward its grey value by _bwBlend (0 = unchanged).
#name Hidden/BWDiffuse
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
uniform float _bwBlend = 0.0;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec3 c = texture(_MainTex, v_uv).rgb;
  float grey = dot(c, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(c, vec3(grey), clamp(_bwBlend, 0.0, 1.0)), 1.0);
}

// Black and white: the image blended toward its grey value by _bwBlend (0 = unchanged).
#name Hidden/BWDiffuse
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize = vec4(1.0);
#vertex fullscreen
#fragment
uniform float _bwBlend = 0.0;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec3 c = texture(_MainTex, v_uv).rgb;
  float grey = dot(c, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(c, vec3(grey), clamp(_bwBlend, 0.0, 1.0)), 1.0);
}

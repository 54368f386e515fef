// Bloom, last step: the image plus the blurred light, then the stack's light colour grade and
// vignette (neutral unless set).
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize = vec4(1.0);
#vertex fullscreen
#fragment
uniform sampler2D _BloomTex;
uniform float _Intensity = 0.3;
uniform vec4 _Tint = vec4(1.0);
uniform float _Saturation = 1.0;
uniform float _Contrast = 1.0;
uniform vec4 _GradeTint = vec4(1.0);
uniform vec4 _Vignette = vec4(0.0, 0.5, 0.0, 0.0);  // intensity, smoothness
uniform float u_sourceGain = 1.0;  // 2 when the picture keeps half its light
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec3 c = texture(_MainTex, v_uv).rgb * u_sourceGain +
           texture(_BloomTex, v_uv).rgb * _Intensity * _Tint.rgb;
  float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = mix(vec3(luma), c, _Saturation);
  c = max((c - 0.5) * _Contrast + 0.5, 0.0) * _GradeTint.rgb;
  vec2 d = (v_uv - 0.5) * 1.4142;
  float r = dot(d, d);
  c *= 1.0 - _Vignette.x * smoothstep(1.0 - _Vignette.y, 1.0, r);
  fragColor = vec4(c, 1.0);
}

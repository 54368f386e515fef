// Bloom, step 1: the bright parts (above _Threshold, with a soft knee in _Curve) at a fraction
// of the size, four bilinear taps _TapOffset texels off the centre.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize = vec4(1.0);
#vertex fullscreen
#fragment
uniform float _Threshold = 0.75;
uniform float _TapOffset = 0.5;  // source texels from the centre to each bilinear tap
uniform vec4 _Curve = vec4(0.375, 0.75, 0.666, 0.0);  // threshold - knee, 2 knee, 0.25 / knee
uniform float u_sourceGain = 1.0;  // 2 when the picture keeps half its light
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec2 o = _MainTex_TexelSize.xy * _TapOffset;
  vec3 c = (texture(_MainTex, v_uv + vec2(-o.x, -o.y)).rgb + texture(_MainTex, v_uv + vec2(o.x, -o.y)).rgb +
            texture(_MainTex, v_uv + vec2(-o.x, o.y)).rgb + texture(_MainTex, v_uv + vec2(o.x, o.y)).rgb) * (0.25 * u_sourceGain);
  c = min(c, vec3(65000.0));
  float br = max(c.r, max(c.g, c.b));
  float soft = clamp(br - _Curve.x, 0.0, _Curve.y);
  soft = _Curve.z * soft * soft;
  c *= max(soft, br - _Threshold) / max(br, 1e-4);
  fragColor = vec4(c, 1.0);
}

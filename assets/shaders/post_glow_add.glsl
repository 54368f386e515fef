// Glow or cheap bloom, added straight onto the picture: the blurred light times _GlowIntensity
// and _Tint, blended additively, so the picture itself need not be copied.
#blend additive
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize = vec4(1.0);
#vertex fullscreen
#fragment
uniform float _GlowIntensity = 1.0;
uniform vec4 _Tint = vec4(1.0);
uniform float u_targetLight = 1.0;  // 0.5 when the picture keeps half its light
in vec2 v_uv;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(_MainTex, v_uv).rgb * (_GlowIntensity * u_targetLight) * _Tint.rgb, 1.0);
}

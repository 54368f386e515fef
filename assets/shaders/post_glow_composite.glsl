// Glow, last step: the image plus the blurred glow buffer.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize = vec4(1.0);
#vertex fullscreen
#fragment
uniform sampler2D _GlowTex;
uniform float _GlowIntensity = 1.0;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec4 src = texture(_MainTex, v_uv);
  fragColor = vec4(src.rgb + texture(_GlowTex, v_uv).rgb * _GlowIntensity, 1.0);
}

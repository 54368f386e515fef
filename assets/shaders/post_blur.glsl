// A 17-texel Gaussian blur (sigma 3 texels of the source times the spread) along _Direction,
// in nine bilinear taps. The destination may be smaller than the source: one pass then both
// shrinks and blurs.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize = vec4(1.0);
#vertex fullscreen
#fragment
uniform vec4 _Direction = vec4(1.0, 0.0, 0.0, 0.0);  // spread in source texels
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec2 step = _Direction.xy * _MainTex_TexelSize.xy;
  vec3 c = texture(_MainTex, v_uv).rgb * 0.1335712203;
  c += (texture(_MainTex, v_uv + step * 1.4584295168).rgb + texture(_MainTex, v_uv - step * 1.4584295168).rgb) * 0.2333084327;
  c += (texture(_MainTex, v_uv + step * 3.4039848067).rgb + texture(_MainTex, v_uv - step * 3.4039848067).rgb) * 0.1359278107;
  c += (texture(_MainTex, v_uv + step * 5.3518057801).rgb + texture(_MainTex, v_uv - step * 5.3518057801).rgb) * 0.0513831778;
  c += (texture(_MainTex, v_uv + step * 7.3029407160).rgb + texture(_MainTex, v_uv - step * 7.3029407160).rgb) * 0.0125949686;
  fragColor = vec4(c, 1.0);
}

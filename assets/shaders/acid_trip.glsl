// The crazy trip: the screen image waves in time, its saturation pulses, and it may sparkle.
#name AcidTrip/AcidTrip
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize = vec4(1.0);
#vertex fullscreen
#fragment
uniform float timer = 0.0;
uniform float speed = 1.0;
uniform float distortion = 0.25;
uniform float amplitude = 70.0;
uniform float strength = 1.0;
uniform float satbase = 1.0;
uniform float satSpeed = 1.0;
uniform float satAmp = 0.3;
uniform int sparkling = 0;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  float t = timer * speed;
  // strength is the wavelength: more waves across the screen as it grows.
  float waves = amplitude * 0.1 * strength;
  vec2 uv = v_uv;
  uv.x += sin(uv.y * waves + t * 2.0) * distortion * 0.04;
  uv.y += cos(uv.x * waves * 0.8 + t * 1.7) * distortion * 0.04;
  vec3 c = texture(_MainTex, clamp(uv, 0.0, 1.0)).rgb;
  float sat = satbase + sin(t * satSpeed * 3.0) * satAmp;
  float grey = dot(c, vec3(0.299, 0.587, 0.114));
  c = max(mix(vec3(grey), c, sat), 0.0);
  if (sparkling != 0) {
    vec2 cell = floor(uv * _MainTex_TexelSize.zw / 4.0);
    float n = fract(sin(dot(cell + floor(t * 12.0), vec2(12.9898, 78.233))) * 43758.5453);
    c += vec3(step(0.996, n));
  }
  fragColor = vec4(c, 1.0);
}

// Lit surface: base colour and texture under the scene's lights, plus emission and the glow
// colours, so the same material shows its glow when the glow effect is off.
#name glow
#name emissive
#coarse
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform mat3 u_normalMatrix;
uniform vec3 u_cameraPos;
uniform int u_lightCount;
uniform vec4 u_lightPos[8];
uniform vec3 u_lightColor[8];
uniform float u_lightRange[8];
uniform vec3 u_ambient;
uniform int u_fogMode;
uniform vec3 u_fogColor;
uniform vec3 u_fogParams;
uniform float u_opacity = 1.0;  // the object's fade (1 opaque)

uniform vec4 _Color = vec4(1.0);
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);
uniform vec4 _EmissionColor = vec4(0.0);
uniform float _Glossiness = 0.5;
uniform vec4 _MKGlowColor = vec4(0.0);
uniform float _MKGlowPower = 1.0;
uniform sampler2D _MKGlowTex;
uniform vec4 _MKGlowTexColor = vec4(0.0);
uniform float _MKGlowTexStrength = 1.0;

#vertex
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
in vec4 a_color;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_diffuse;
out float v_fog;
// The diffuse light and the fog change slowly over a surface: they are worked out per vertex
// (the tube's fragments are most of a frame's cost), the highlight per fragment.
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  vec3 n = normalize(u_normalMatrix * a_normal);
  v_normal = n;
  v_uv = a_uv;
  v_color = a_color;
  // Lit from both sides: the tube is seen from inside, items from outside.
  vec3 diffuse = u_ambient;
  vec3 toEye = u_cameraPos - world.xyz;
  float side = dot(n, toEye) < 0.0 ? -1.0 : 1.0;
  for (int i = 0; i < u_lightCount; ++i) {
    vec3 l;
    float atten = 1.0;
    if (u_lightPos[i].w == 0.0) {
      l = normalize(u_lightPos[i].xyz);
    } else {
      vec3 d = u_lightPos[i].xyz - world.xyz;
      float dist = length(d);
      l = d / max(dist, 1e-4);
      float k = clamp(1.0 - dist / u_lightRange[i], 0.0, 1.0);
      atten = k * k;
    }
    diffuse += u_lightColor[i] * max(dot(n * side, l), 0.0) * atten;
  }
  v_diffuse = diffuse;
  vec4 view = u_view * world;
  float depth = view.z;
  v_fog = u_fogMode == 0 ? 1.0
          : u_fogMode == 1
              ? clamp((u_fogParams.z - depth) / max(u_fogParams.z - u_fogParams.y, 1e-4), 0.0, 1.0)
              : exp(-u_fogParams.x * max(depth, 0.0));
  gl_Position = u_proj * view;
}

#fragment
uniform float u_lightScale = 1.0;  // the light share the target keeps (0.5 in a halved picture)
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_diffuse;
in float v_fog;
out vec4 fragColor;
void main() {
  vec2 uv = v_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  vec4 base = _Color * texture(_MainTex, uv) * v_color;
  vec3 color = base.rgb * v_diffuse + _EmissionColor.rgb;
  // The highlight of the first (nearest, for the tube: the one riding with the camera) light.
  // Left out below full size: a software rasterizer works both sides of a branch, and on a
  // slow machine the highlight is a fifth of a lit fragment.
#ifndef COARSE
  if (_Glossiness > 0.0 && u_lightCount > 0) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(u_cameraPos - v_world);
    vec3 l;
    float atten = 1.0;
    if (u_lightPos[0].w == 0.0) {
      l = normalize(u_lightPos[0].xyz);
    } else {
      vec3 d = u_lightPos[0].xyz - v_world;
      float dist = length(d);
      l = d / max(dist, 1e-4);
      float k = clamp(1.0 - dist / u_lightRange[0], 0.0, 1.0);
      atten = k * k;
    }
    float shininess = mix(4.0, 128.0, clamp(_Glossiness, 0.0, 1.0));
    float ndl = dot(n, l);
    if (ndl > 0.0) {
      vec3 h = normalize(l + toEye);
      color += u_lightColor[0] * pow(max(dot(n, h), 0.0), shininess) * atten * _Glossiness * 0.5;
    }
  }
#endif
  vec3 glow = _MKGlowColor.rgb * _MKGlowPower;
  if (dot(_MKGlowTexColor.rgb, vec3(1.0)) > 0.0) {
    glow = max(glow, _MKGlowTexColor.rgb * texture(_MKGlowTex, uv).rgb * _MKGlowTexStrength);
  }
  color = mix(u_fogColor, color + glow, v_fog);
  fragColor = vec4(color * u_lightScale, base.a * u_opacity);
}

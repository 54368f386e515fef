// Lit surface: base colour and texture under the scene's lights, plus emission and the glow
// colours, so the same material shows its glow when the glow effect is off.
#name glow
#name emissive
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
out float v_depth;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  v_uv = a_uv;
  v_color = a_color;
  vec4 view = u_view * world;
  v_depth = view.z;
  gl_Position = u_proj * view;
}

#fragment
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_depth;
out vec4 fragColor;
void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec2 uv = v_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  vec4 base = _Color * texture(_MainTex, uv) * v_color;
  vec3 toEye = normalize(u_cameraPos - v_world);
  vec3 diffuse = u_ambient;
  vec3 specular = vec3(0.0);
  float shininess = mix(4.0, 128.0, clamp(_Glossiness, 0.0, 1.0));
  for (int i = 0; i < u_lightCount; ++i) {
    vec3 l;
    float atten = 1.0;
    if (u_lightPos[i].w == 0.0) {
      l = normalize(u_lightPos[i].xyz);
    } else {
      vec3 d = u_lightPos[i].xyz - v_world;
      float dist = length(d);
      l = d / max(dist, 1e-4);
      float k = clamp(1.0 - dist / u_lightRange[i], 0.0, 1.0);
      atten = k * k;
    }
    float ndl = max(dot(n, l), 0.0);
    diffuse += u_lightColor[i] * ndl * atten;
    vec3 h = normalize(l + toEye);
    specular += u_lightColor[i] * pow(max(dot(n, h), 0.0), shininess) * atten * _Glossiness * 0.5 *
                step(0.0, ndl);
  }
  vec3 glow = max(_MKGlowColor.rgb * _MKGlowPower,
                  _MKGlowTexColor.rgb * texture(_MKGlowTex, uv).rgb * _MKGlowTexStrength);
  vec3 color = base.rgb * diffuse + specular + _EmissionColor.rgb + glow;
  if (u_fogMode != 0) {
    float f = u_fogMode == 1
                  ? clamp((u_fogParams.z - v_depth) / max(u_fogParams.z - u_fogParams.y, 1e-4), 0.0, 1.0)
                  : exp(-u_fogParams.x * max(v_depth, 0.0));
    color = mix(u_fogColor, color, f);
  }
  fragColor = vec4(color, base.a * u_opacity);
}

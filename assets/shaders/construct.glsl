// Builds an object up from the bottom: parts above local height _ConstructY are cut away, with
// a bright seam at the cut.
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform mat3 u_normalMatrix;
uniform int u_lightCount;
uniform vec4 u_lightPos[8];
uniform vec3 u_lightColor[8];
uniform vec3 u_ambient;
uniform vec4 _Color = vec4(1.0);
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor = vec4(0.0);
uniform vec4 _ConstructColor = vec4(0.2, 0.8, 1.0, 1.0);
uniform float _ConstructY = 1.0e6;
uniform float _ConstructGap = 0.05;

#vertex
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
out float v_height;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  v_height = a_position.y;
  v_normal = u_normalMatrix * a_normal;
  v_uv = a_uv;
  gl_Position = u_proj * u_view * u_model * vec4(a_position, 1.0);
}

#fragment
in float v_height;
in vec3 v_normal;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  if (v_height > _ConstructY) discard;
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 light = u_ambient;
  for (int i = 0; i < u_lightCount; ++i) {
    if (u_lightPos[i].w == 0.0) light += u_lightColor[i] * max(dot(n, normalize(u_lightPos[i].xyz)), 0.0);
  }
  vec4 base = _Color * texture(_MainTex, v_uv);
  vec3 c = base.rgb * light + _EmissionColor.rgb;
  if (v_height > _ConstructY - _ConstructGap) c = _ConstructColor.rgb * 2.0;
  fragColor = vec4(c, base.a);
}

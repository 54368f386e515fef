// Unlit gradient between _Color1 and _Color2 by _Val (0..1), for level bars.
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform vec4 _Color1 = vec4(0.0, 0.0, 1.0, 1.0);
uniform vec4 _Color2 = vec4(1.0, 0.0, 0.0, 1.0);
uniform float _Val = 0.0;
uniform vec4 _EmissionColor = vec4(0.0);

#vertex
in vec3 a_position;
void main() { gl_Position = u_proj * u_view * u_model * vec4(a_position, 1.0); }

#fragment
uniform float u_lightScale = 1.0;  // the light share the target keeps (0.5 in a halved picture)
out vec4 fragColor;
void main() {
  vec4 c = mix(_Color1, _Color2, clamp(_Val, 0.0, 1.0));
  fragColor = vec4((c.rgb + _EmissionColor.rgb) * u_lightScale, c.a);
}

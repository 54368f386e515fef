// Unlit: colour × texture × vertex colour, plus emission.
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform float u_opacity = 1.0;  // the object's fade (1 opaque)
uniform vec4 _Color = vec4(1.0);
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);
uniform vec4 _EmissionColor = vec4(0.0);

#vertex
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
  gl_Position = u_proj * u_view * u_model * vec4(a_position, 1.0);
}

#fragment
uniform float u_lightScale = 1.0;  // the light share the target keeps (0.5 in a halved picture)
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
  vec4 c = _Color * texture(_MainTex, v_uv) * v_color;
  fragColor = vec4((c.rgb + _EmissionColor.rgb) * u_lightScale, c.a * u_opacity);
}

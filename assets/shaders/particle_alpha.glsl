// Particles: camera-facing quads, blended over the image by alpha. Vertex a_position is the particle's
// centre in world space, a_uv its corner, a_size its edge length.
#name particle_alpha_blended
#blend alpha
#zwrite off
#cull off
uniform mat4 u_view;
uniform mat4 u_proj;
uniform vec4 _Color = vec4(1.0);
uniform vec4 _TintColor = vec4(1.0);
uniform vec4 _EmissionColor = vec4(0.0);
uniform sampler2D _MainTex;

#vertex
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
in float a_size;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec4 view = u_view * vec4(a_position, 1.0);
  view.xy += (a_uv - 0.5) * a_size;
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_proj * view;
}

#fragment
uniform float u_lightScale = 1.0;  // the light share the target keeps (0.5 in a halved picture)
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
  vec4 t = texture(_MainTex, v_uv);
  vec4 c = t * v_color * _Color * _TintColor;
  c.rgb += _EmissionColor.rgb * t.a * v_color.a;
  fragColor = vec4(c.rgb * u_lightScale, c.a);
}

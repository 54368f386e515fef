// The glow buffer: each object drawn in its glow colour only (black when it has none), so
// glowing parts hidden behind other objects stay hidden.
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform vec4 _MKGlowColor = vec4(0.0);
uniform float _MKGlowPower = 1.0;
uniform sampler2D _MKGlowTex;
uniform vec4 _MKGlowTexColor = vec4(0.0);
uniform float _MKGlowTexStrength = 1.0;

#vertex
in vec3 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = u_proj * u_view * u_model * vec4(a_position, 1.0);
}

#fragment
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec3 glow = max(_MKGlowColor.rgb * _MKGlowPower,
                  _MKGlowTexColor.rgb * texture(_MKGlowTex, v_uv).rgb * _MKGlowTexStrength);
  fragColor = vec4(glow, 1.0);
}

#pragma once
// GLSL 3.30 sources of the windowed renderer.

namespace tf::gl_shaders {

inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_emissive;
layout(location = 9) in vec4 i_uv;
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_emissive;
out vec4 v_light;
void main() {
  mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
  vec4 w = m * vec4(a_pos, 1.0);
  // Inverse-transpose of rotation * scale without an inverse: divide by the squared scale.
  vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
  v_normal = mat3(m) * (a_normal / max(s2, vec3(1e-8)));
  v_world = w.xyz;
  v_uv = a_uv * i_uv.zw + i_uv.xy;
  v_color = i_color;
  v_emissive = i_emissive.rgb;
  v_light = u_light_vp * w;
  gl_Position = u_view_proj * w;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emissive;
in vec4 v_light;
uniform sampler2D u_tex;
uniform sampler2DShadow u_shadow;
uniform int u_shadow_taps;
uniform float u_shadow_texel;
uniform int u_shadows;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform int u_point_count;
uniform vec4 u_point_pos[8];
uniform vec3 u_point_color[8];
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform vec3 u_fog;
uniform int u_unlit;
out vec4 frag;
float shadow_at(vec3 p) {
  p.z -= 0.002;
  if (u_shadow_taps <= 1) return texture(u_shadow, p);
  float sum = 0.0;
  if (u_shadow_taps < 9) {
    for (int i = 0; i < 4; ++i) {
      vec2 o = vec2(float(i & 1) - 0.5, float(i >> 1) - 0.5) * u_shadow_texel;
      sum += texture(u_shadow, vec3(p.xy + o, p.z));
    }
    return sum * 0.25;
  }
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) sum += texture(u_shadow, vec3(p.xy + vec2(x, y) * u_shadow_texel, p.z));
  return sum / 9.0;
}
void main() {
  vec4 base = texture(u_tex, v_uv) * v_color;
  if (u_unlit == 1) { frag = vec4(base.rgb + v_emissive, base.a); return; }
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, -u_sun_dir), 0.0);
  float lit = 1.0;
  if (u_shadows == 1 && ndl > 0.0) {
    vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
    if (all(greaterThan(p, vec3(0.0))) && all(lessThan(p, vec3(1.0)))) lit = shadow_at(p);
  }
  vec3 light = u_ambient + u_sun_color * ndl * lit;
  for (int i = 0; i < u_point_count; ++i) {
    vec3 d = u_point_pos[i].xyz - v_world;
    float dist = length(d);
    float att = clamp(1.0 - dist / max(u_point_pos[i].w, 1e-3), 0.0, 1.0);
    light += u_point_color[i] * att * att * max(dot(n, d / max(dist, 1e-4)), 0.0);
  }
  vec3 c = base.rgb * light + v_emissive;
  if (u_fog.z > 0.5) {
    float f = clamp((length(v_world - u_eye) - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
    c = mix(c, u_fog_color, f);
  }
  frag = vec4(c, base.a);
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0)); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_pos_size;
layout(location = 2) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec3 w = i_pos_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * i_pos_size.w;
  v_uv = a_corner + 0.5;
  v_color = i_color;
  gl_Position = u_view_proj * vec4(w, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 frag;
void main() { frag = texture(u_tex, v_uv) * v_color; }
)";

inline constexpr const char* kRibbonVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_proj;
out vec4 v_color;
void main() { v_color = a_color; gl_Position = u_view_proj * vec4(a_pos, 1.0); }
)";

inline constexpr const char* kRibbonFragment = R"(#version 330 core
in vec4 v_color;
out vec4 frag;
void main() { frag = v_color; }
)";

}  // namespace tf::gl_shaders

/*
 * Supplies the GPU side of drawing as source strings, in vertex and fragment pairs for meshes,
 * sky, depth, particles and ribbons. Within a pair, data passes from vertex to fragment stage
 * through variables matched by name and type, so an `out` and its `in` must change together.
 * Attribute locations are fixed in the text, and the buffer layouts that feed them have to agree
 * with those numbers. Uniforms are found by name, so renaming one here also touches the code that
 * sets it. Each string compiles by itself, which is why the noise helpers appear in both the mesh
 * and the sky fragment source.
 */
#pragma once
// GLSL 3.30 sources of the windowed renderer.

namespace tf::gl_shaders {

// Locations 3 to 9 take the seven vec4s of GlInstance in order: four matrix columns, colour,
// emissive, texture offset and scale. The normal trick holds for rotation times scale only, not
// shear. With scale (2, 1, 1), normal (1, 1, 0) is divided to (0.25, 1, 0) and multiplied back to
// (0.5, 1, 0), as the inverse-transpose would give. The result isn't unit length, so the fragment
// stage normalises it. An i_uv of (0.5, 0, 0.5, 1) maps u from 0..1 to 0.5..1. Emissive alpha
// carries the see-through share, not light.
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
uniform float u_normal_offset;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_emissive;
flat out float v_see_through;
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
  v_see_through = i_emissive.a;
  // Looking the shadow up a little off the surface along its normal removes acne on slopes
  // without the large depth bias that lifts shadows off their casters.
  v_light = u_light_vp * vec4(w.xyz + normalize(v_normal) * u_normal_offset, 1.0);
  gl_Position = u_view_proj * w;
}
)";

// The dither discard comes first, so it also applies to unlit surfaces; a share of 0.25 drops the
// thresholds made from 0 to 3, 4 pixels in 16. Unlit then returns before shadows, lights and fog.
// u_shading 1 is ground, 2 water, 0 plain with a faint sheen. Shadow taps round to a kernel: 2 to
// 8 take 4 samples, 9 to 15 take 9, 16 and up take 16; points outside the light's box count as
// lit. u_point_count must not pass 8, the array size. A point light's w is its reach: at half of
// it the falloff is 0.5 squared, 0.25. Fog holds start, end and an on switch.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emissive;
flat in float v_see_through;
in vec4 v_light;
uniform sampler2D u_tex;
uniform sampler2DShadow u_shadow;
uniform int u_shadow_taps;
uniform float u_shadow_texel;
uniform float u_shadow_bias;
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
uniform int u_shading;
uniform float u_time;
uniform vec3 u_sky_zenith;
uniform vec3 u_sky_horizon;
uniform vec4 u_ground_low;
uniform vec4 u_ground_mid;
uniform vec4 u_ground_high;
uniform vec4 u_ground_steep;
uniform vec4 u_ground_levels;
out vec4 frag;
float shadow_at(vec3 p) {
  p.z -= u_shadow_bias;
  if (u_shadow_taps <= 1) return texture(u_shadow, p);
  float sum = 0.0;
  if (u_shadow_taps < 9) {
    for (int i = 0; i < 4; ++i) {
      vec2 o = vec2(float(i & 1) - 0.5, float(i >> 1) - 0.5) * u_shadow_texel;
      sum += texture(u_shadow, vec3(p.xy + o, p.z));
    }
    return sum * 0.25;
  }
  if (u_shadow_taps < 16) {
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) sum += texture(u_shadow, vec3(p.xy + vec2(x, y) * u_shadow_texel, p.z));
    return sum / 9.0;
  }
  // A wider 4 x 4 grid, each tap hardware-filtered: soft edges.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      sum += texture(u_shadow, vec3(p.xy + (vec2(x, y) - 1.5) * 1.25 * u_shadow_texel, p.z));
  return sum / 16.0;
}
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float vnoise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
vec3 ground_colour(vec3 n, vec3 tex) {
  float h = v_world.y;
  float slope = 1.0 - n.y;
  // Wobbly borders between the layers, so they never run along contour lines.
  float wob = vnoise(v_world.xz * 0.08) * 2.0 - 1.0;
  float m1 = smoothstep(-0.6, 0.6, h - u_ground_levels.x + wob * 0.8);
  float m2 = smoothstep(-1.5, 1.5, h - u_ground_levels.y + wob * 2.0);
  vec3 c = mix(u_ground_low.rgb, u_ground_mid.rgb, m1);
  c = mix(c, u_ground_high.rgb, m2);
  float rock = smoothstep(u_ground_levels.z - 0.06, u_ground_levels.z + 0.06, slope + wob * 0.05);
  c = mix(c, u_ground_steep.rgb, rock);
  // Detail: the texture's brightness at two scales, plus large patches.
  float lum = dot(tex, vec3(0.333));
  float fine = dot(texture(u_tex, v_world.xz * u_ground_levels.w * 3.7).rgb, vec3(0.333));
  float patches = vnoise(v_world.xz * 0.03) * 0.5 + vnoise(v_world.xz * 0.11) * 0.5;
  c *= (0.55 + lum * 0.9) * (0.8 + fine * 0.4) * (0.82 + patches * 0.36);
  return c;
}
// A 4 x 4 ordered-dither threshold for this pixel, in (0, 1).
float dither_threshold() {
  int x = int(gl_FragCoord.x) & 3, y = int(gl_FragCoord.y) & 3;
  int m[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
  return (float(m[y * 4 + x]) + 0.5) / 16.0;
}
void main() {
  // A see-through renderer skips its share of pixels in a fixed pattern.
  if (v_see_through > 0.0 && dither_threshold() < v_see_through) discard;
  vec4 base = texture(u_tex, v_uv) * v_color;
  if (u_unlit == 1) { frag = vec4(base.rgb + v_emissive, base.a); return; }
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 view = normalize(u_eye - v_world);
  float shine_power = 0.0, shine_strength = 0.0;
  if (u_shading == 1) {
    base.rgb = ground_colour(n, base.rgb) * v_color.rgb;
  } else if (u_shading == 2) {
    // Water: two sets of moving ripples bend the normal; the surface mirrors the sky at grazing
    // angles and shows its own colour looking down.
    vec2 p = v_world.xz;
    float t = u_time;
    float a = vnoise(p * 0.35 + vec2(t * 0.30, t * 0.18)) - vnoise(p * 0.35 + vec2(0.5, 0.5) + vec2(t * 0.30, t * 0.18) * 1.0 + 0.07);
    vec2 g = vec2(vnoise(p * 0.6 + vec2(t * 0.5, 0)) - vnoise(p * 0.6 + vec2(t * 0.5, 0) + vec2(0.15, 0)),
                  vnoise(p * 0.6 + vec2(0, t * 0.4)) - vnoise(p * 0.6 + vec2(0, t * 0.4) + vec2(0, 0.15)));
    g += vec2(vnoise(p * 1.7 - vec2(t * 0.9, t * 0.3)), vnoise(p * 1.7 + vec2(t * 0.2, t * 0.8))) * 0.35 - 0.175;
    n = normalize(vec3(g.x * 0.7 + a * 0.1, 1.0, g.y * 0.7));
    float fres = 0.04 + 0.6 * pow(1.0 - max(dot(n, view), 0.0), 5.0);
    vec3 r = reflect(-view, n);
    vec3 sky = mix(u_sky_horizon, u_sky_zenith, clamp(r.y * 1.5, 0.0, 1.0));
    base.rgb = mix(base.rgb, sky, fres);
    base.a = mix(base.a, 1.0, fres);
    shine_power = 220.0;
    shine_strength = 1.2;
  }
  float ndl = max(dot(n, -u_sun_dir), 0.0);
  float lit = 1.0;
  if (u_shadows == 1 && ndl > 0.0) {
    vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
    if (all(greaterThan(p, vec3(0.0))) && all(lessThan(p, vec3(1.0)))) lit = shadow_at(p);
  }
  // Sky light from above, a little bounce from below.
  vec3 amb = u_ambient * (0.75 + 0.35 * n.y);
  vec3 light = amb + u_sun_color * ndl * lit;
  for (int i = 0; i < u_point_count; ++i) {
    vec3 d = u_point_pos[i].xyz - v_world;
    float dist = length(d);
    float att = clamp(1.0 - dist / max(u_point_pos[i].w, 1e-3), 0.0, 1.0);
    light += u_point_color[i] * att * att * max(dot(n, d / max(dist, 1e-4)), 0.0);
  }
  vec3 c = base.rgb * light + v_emissive;
  if (shine_strength > 0.0) {
    vec3 hv = normalize(view - u_sun_dir);
    c += u_sun_color * pow(max(dot(n, hv), 0.0), shine_power) * shine_strength * lit;
  } else if (u_shading == 0) {
    // A faint sheen on painted metal and stone.
    vec3 hv = normalize(view - u_sun_dir);
    c += u_sun_color * pow(max(dot(n, hv), 0.0), 24.0) * 0.08 * lit;
  }
  if (u_fog.z > 0.5) {
    float f = clamp((length(v_world - u_eye) - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
    c = mix(c, u_fog_color, f * f * (3.0 - 2.0 * f));
  }
  frag = vec4(c, base.a);
}
)";

// A full-screen triangle: the sky's gradient from horizon to zenith, the sun's disc and glow,
// and drifting clouds on a high plane, all from the view ray of each pixel.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Each pixel's ray comes from unprojecting its far-plane point, dividing by w and subtracting the
// eye, so the inverse matrix and u_eye must belong to the same camera. u_sun_dir points the way
// the light travels, hence the negation. The disc's edge runs from about 2.0 to 1.4 degrees off
// the sun's centre. Cloud cover shifts the noise thresholds: u_clouds 0.5 gives 0.4 to 0.8, so
// noise of 0.6 is half covered. Adding 0.08 to d.y bounds the cloud coordinates near the horizon,
// and the fade hides their stretching there.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_eye;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_glow;
uniform float u_clouds;
uniform float u_time;
out vec4 frag;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float vnoise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
float fbm(vec2 p) {
  float s = 0.0, a = 0.5;
  for (int i = 0; i < 5; ++i) { s += vnoise(p) * a; p = p * 2.03 + vec2(1.7, 9.2); a *= 0.5; }
  return s;
}
void main() {
  vec4 far = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w - u_eye);
  float up = clamp(d.y, 0.0, 1.0);
  vec3 c = mix(u_horizon, u_zenith, pow(up, 0.55));
  // Below the horizon the haze holds its colour (the fog colour), so hills fade into it.
  if (d.y < 0.0) c = u_horizon;
  vec3 sun = -u_sun_dir;
  float cosang = max(dot(d, sun), 0.0);
  c += u_sun_glow * (pow(cosang, 12.0) * 0.25 + pow(cosang, 200.0) * 0.6);
  float disc = smoothstep(0.9994, 0.9997, cosang);
  c = mix(c, vec3(1.0, 0.98, 0.9) * 1.2, disc);
  if (d.y > 0.01 && u_clouds > 0.0) {
    vec2 uv = d.xz / (d.y + 0.08) * 1.6 + vec2(u_time * 0.01, u_time * 0.004);
    float n = fbm(uv);
    float cover = smoothstep(1.0 - u_clouds * 0.9 - 0.15, 1.0 - u_clouds * 0.9 + 0.25, n);
    float fade = smoothstep(0.01, 0.25, d.y);
    vec3 cloud = mix(vec3(0.98), u_horizon * 0.9, smoothstep(0.4, 1.0, n) * 0.5) + u_sun_glow * pow(cosang, 6.0) * 0.2;
    c = mix(c, cloud, cover * fade * 0.9);
  }
  frag = vec4(c, 1.0);
}
)";

// Uses the same locations for position and matrix columns as the mesh shader, so one vertex layout
// can serve both. For shadow lookups to line up, u_view_proj here must be the matrix the mesh
// shader receives as u_light_vp.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0)); }
)";

// Depth is written by the rasteriser without any colour output. Nothing is discarded here, so
// see-through instances and transparent texels still leave solid depth.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Builds a billboard in world space from the corner and the camera's right and up vectors, which
// need unit length for the size to hold. Corners within -0.5..0.5 give texture coordinates 0..1,
// and make w the full width: size 2 moves corner (0.5, 0.5) one unit right and one up. Locations 1
// and 2 mean something else here than in the mesh shader.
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

// No lighting or fog is applied; a plain white texture leaves just the particle's colour. Alpha is
// the product of both, ready for blending.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 frag;
void main() { frag = texture(u_tex, v_uv) * v_color; }
)";

// Points arrive in world space with no model matrix, so any width or turning towards the eye must
// already be in the vertices. Colour is interpolated between them: alpha 1 at one end and 0 at the
// other fades a trail evenly.
inline constexpr const char* kRibbonVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_proj;
out vec4 v_color;
void main() { v_color = a_color; gl_Position = u_view_proj * vec4(a_pos, 1.0); }
)";

// Passes the interpolated colour through untextured, so softness can come only from vertex alpha.
inline constexpr const char* kRibbonFragment = R"(#version 330 core
in vec4 v_color;
out vec4 frag;
void main() { frag = v_color; }
)";

}  // namespace tf::gl_shaders

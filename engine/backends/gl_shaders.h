/*
 * Holds the GLSL source of three programs: instanced lit meshes, a full-screen sky and textured
 * quads. In the mesh program the vertex stage does the lighting and colour products, and the
 * fragment stage multiplies them with the texture and applies fog. Meshes and quads share one fog
 * rule: u_fog.a times the squared distance from u_eye goes through exp, so 0 leaves colours
 * unchanged. Names and types of the v_ variables must agree between the two stages of a program.
 * No fragment body declares a default float precision, which GLSL ES requires, so the text put in
 * front has to supply it.
 */
#pragma once
// Shader bodies written once for GLSL ES 3.00 and GLSL 3.30; the renderer prepends the version line.
namespace sky::shaders {

// Instanced meshes: per-vertex position, normal, uv, colour; per-instance model matrix and colour.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
uniform mat4 u_viewProj;
uniform vec4 u_uv;  // xy repeats, z > 0.5: repeats per metre of the box face
uniform vec3 u_lightDir;    // the way the light travels
uniform vec3 u_lightColor;  // times intensity
uniform vec3 u_ambient;
uniform float u_unlit;
uniform vec4 u_color;
out vec3 v_light;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // Squared axis scales: dividing by them is the inverse transpose of a rotation-scale matrix.
    vec3 s2 = max(vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                       dot(model[2].xyz, model[2].xyz)), vec3(1e-8));
    vec3 n = normalize(mat3(model) * (a_normal / s2));
    // Lit per vertex: exact for the flat faces of boxes, smooth enough on round parts, and it keeps
    // the per-pixel work (what phones and software rasterisers pay most for) to a texture and fog.
    // Half-Lambert keeps the shadow side readable; ambient is a touch brighter on upward faces.
    float wrap = dot(n, -u_lightDir) * 0.5 + 0.5;
    v_light = mix(u_ambient * (0.8 + 0.2 * n.y) + u_lightColor * (wrap * wrap), vec3(1.0), u_unlit);
    vec2 uv = a_uv;
    if (u_uv.z > 0.5) {
        vec3 s = sqrt(s2);
        vec3 an = abs(a_normal);
        uv *= an.x > 0.5 ? s.zy : (an.y > 0.5 ? s.xz : s.xy);
    }
    v_uv = uv * u_uv.xy;
    // The material colour is the same over the draw: multiplied here, not once per pixel.
    v_color = a_color * i_color * u_color;
    v_world = world.xyz;
    gl_Position = u_viewProj * world;
}
)";

// Compiled twice, with and without TEXTURED: software rasterisers run both sides of a branch on a
// uniform, so flat-colour materials get a program without the texture fetch.
inline constexpr const char* kLitFragment = R"(
in vec3 v_light;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
uniform sampler2D u_texture;
uniform vec4 u_fog;         // rgb colour, a density squared (0: no fog)
uniform vec3 u_eye;
out vec4 o_color;
void main() {
    vec4 albedo = v_color;
#ifdef TEXTURED
    albedo *= texture(u_texture, v_uv);
#endif
    vec3 rgb = albedo.rgb * v_light;
    // Exponential-squared fog; u_fog.a holds density squared, so no square root is needed.
    vec3 dv = v_world - u_eye;
    o_color = vec4(mix(u_fog.rgb, rgb, exp(-u_fog.a * dot(dv, dv))), albedo.a);
}
)";

// A triangle over the whole screen at the far plane; the view ray is rebuilt from the camera axes.
inline constexpr const char* kSkyVertex = R"(
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_forward;
out vec3 v_dir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_dir = u_forward + p.x * u_right + p.y * u_up;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Colours the sky by d.y, the height of the normalised view ray. Below the horizon the ground
// colour comes in fast: at d.y = -0.0625 the square root gives 0.5, and from -0.25 down it is all
// ground. Fog covers the horizon fully and is gone at d.y = 0.25. The sun is added after the fog,
// so fog does not dim it. u_sun.xyz must have unit length, as its dot product with d is compared
// with a cosine: for w = 0.99 the disc's soft edge runs from 0.984 to 0.99.
inline constexpr const char* kSkyFragment = R"(
in vec3 v_dir;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform float u_exponent;
uniform vec4 u_sun;       // xyz towards the sun, w cosine of its radius (> 1: no sun)
uniform vec3 u_sunColor;
uniform vec4 u_fog;
out vec4 o_color;
void main() {
    vec3 d = normalize(v_dir);
    vec3 c = d.y >= 0.0 ? mix(u_horizon, u_top, pow(d.y, u_exponent))
                        : mix(u_horizon, u_ground, sqrt(min(-d.y * 4.0, 1.0)));
    // With fog on, the horizon melts into the fog so distant streets fade into the sky, and below
    // the horizon (past the end of the world) there is only fog.
    if (u_fog.a > 0.0) c = d.y < 0.0 ? u_fog.rgb : mix(u_fog.rgb, c, smoothstep(0.0, 0.25, d.y));
    if (u_sun.w <= 1.0) {
        float s = max(dot(d, u_sun.xyz), 0.0);
        float disc = smoothstep(u_sun.w - (1.0 - u_sun.w) * 0.6, u_sun.w, s);
        c += u_sunColor * (disc + 0.35 * pow(s, 48.0));
    }
    o_color = vec4(c, 1.0);
}
)";

// Textured coloured quads: billboards in the world (fogged) and the UI in pixels.
inline constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_world = a_position;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
uniform sampler2D u_texture;
uniform vec4 u_fog;
uniform vec3 u_eye;
uniform float u_additive;
out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv) * v_color;
    vec3 dv = v_world - u_eye;
    float keep = exp(-u_fog.a * dot(dv, dv));  // u_fog.a: density squared
    // Additive glow fades out in fog; covering quads take the fog colour.
    if (u_additive > 0.5) c.a *= keep;
    else c.rgb = mix(u_fog.rgb, c.rgb, keep);
    o_color = c;
}
)";

}  // namespace sky::shaders

/*
 * Supplies the GLSL source text of the renderer's programs as strings; nothing is compiled here.
 * The out variables of a vertex shader are matched by name and type with the in variables of its
 * fragment shader, so the two have to change together. Attribute locations are written as plain
 * numbers in the text and must agree with the Attrib enum. The mesh and stream fragment shaders
 * are assembled from pieces around one shared fog and tone snippet, while the others are single
 * literals.
 */
#include "engine/render/Shaders.h"

namespace sling::shaders {

namespace {

const char* kFogAndTone = R"(
uniform vec4 uFog;        // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
uniform vec3 uFogColor;
uniform vec3 uCameraPos;

float FogFactor(vec3 worldPos) {
    if (uFog.x < 0.5) return 1.0;
    float d = length(worldPos - uCameraPos);
    if (uFog.x < 1.5) return clamp((uFog.w - d) / max(uFog.w - uFog.z, 1e-3), 0.0, 1.0);
    if (uFog.x < 2.5) return exp(-uFog.y * d);
    float e = uFog.y * d;
    return exp(-e * e);
}

// A soft shoulder instead of a hard clip, so bright sunlit faces keep some shape.
vec3 Shoulder(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, 0.8) + 0.2 * over / (over + 0.2);
}
)";

}  // namespace

// The model matrix arrives per instance as three rows, so each world coordinate is one dot product
// with the translation in w: a first row of (1, 0, 0, 5) moves x by 5. The normal leaves here
// unnormalised, and the lit fragment shader normalises it after interpolation. A uv scale of 2
// with offset 0.5 takes u = 0.25 to 1.0.
std::string MeshVertex() {
    // GLSL ES wants the version directive on the very first line, so the literal opens without a
    // line break.
    return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aRow0;
layout(location = 5) in vec4 aRow1;
layout(location = 6) in vec4 aRow2;
layout(location = 7) in vec4 aTint;

uniform mat4 uViewProj;
uniform vec4 uUVTransform;   // scale xy, offset zw

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
    vWorldPos = world;
    // Normals go by the cofactors of the 3×3 part: the inverse transpose up to a scale that
    // normalize removes, right for non-uniform scale too; the sign undoes a mirroring.
    vec3 a = vec3(aRow0.x, aRow1.x, aRow2.x), b = vec3(aRow0.y, aRow1.y, aRow2.y), c = vec3(aRow0.z, aRow1.z, aRow2.z);
    vec3 n0 = cross(b, c), n1 = cross(c, a), n2 = cross(a, b);
    float mirror = dot(a, n0) < 0.0 ? -1.0 : 1.0;
    vNormal = (n0 * aNormal.x + n1 * aNormal.y + n2 * aNormal.z) * mirror;
    vUV = aUV * uUVTransform.xy + uUVTransform.zw;
    vColor = aColor * aTint;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";
}

// The lit variant squares albedo, emission and fog colour into roughly linear space and takes the
// square root at the end, so an authored 0.5 is shaded as 0.25. Sun, ambient and sky colours are
// used as they come and must already be linear. The unlit variant only adds emission and fog, with
// no conversion and no shoulder, which keeps authored colours exact where there is no fog.
std::string MeshFragment(bool lit) {
    // Fragment shaders have no default precision for float or sampler2DShadow, so both are
    // declared before the first use.
    std::string s = "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
    // The define must stand ahead of the body, whose #ifdef blocks read it; without it the sun and
    // shadow uniforms do not exist in the program.
    s += lit ? "#define LIT 1\n" : "";
    s += kFogAndTone;
    // Points outside the shadow map count as lit, and the fade touches only the outer twelfth of
    // the radius, since (1 - edge) * 12 reaches 1 at edge = 11/12. The shadow taps are skipped for
    // faces turned away from the sun, where ndl already removes the sunlight. Shadow strength 0.6
    // in full shadow leaves shade = 0.4. The highlight exponent runs from 2 at smoothness 0 to
    // 4096 at smoothness 1, and a fully metallic surface loses its diffuse part and tints its
    // reflections with albedo.
    s += R"(
uniform sampler2D uMainTex;
uniform vec3 uEmission;

#ifdef LIT
uniform vec3 uSunDir;        // towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uZenith;        // the sky, linear, for reflections
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec2 uSurface;       // smoothness, metallic
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;  // world -> shadow map uv and depth
uniform vec4 uShadow;        // strength, texel size, normal offset, on (0/1)
uniform float uReceiveShadows;

float SunVisibility(vec3 worldPos, vec3 n) {
    if (uShadow.w < 0.5 || uReceiveShadows < 0.5) return 1.0;
    // Pushing the point along its normal keeps surfaces from shadowing themselves.
    vec4 p = uShadowMatrix * vec4(worldPos + n * uShadow.z, 1.0);
    vec3 q = p.xyz / p.w;
    if (q.x <= 0.0 || q.x >= 1.0 || q.y <= 0.0 || q.y >= 1.0 || q.z >= 1.0) return 1.0;
    // Four taps, each filtered over 2×2 texels by the hardware: a soft 4×4 footprint.
    float t = uShadow.y;
    float lit = 0.25 * (texture(uShadowMap, vec3(q.xy + vec2(-t, -t), q.z)) +
                        texture(uShadowMap, vec3(q.xy + vec2(t, -t), q.z)) +
                        texture(uShadowMap, vec3(q.xy + vec2(-t, t), q.z)) +
                        texture(uShadowMap, vec3(q.xy + vec2(t, t), q.z)));
    // The map covers a sphere around the near part of the view: fade out towards its rim (the
    // circle inscribed in the map) rather than ending in a line.
    float edge = length(q.xy - 0.5) * 2.0;
    float fade = clamp((1.0 - edge) * 12.0, 0.0, 1.0);
    return mix(1.0, lit, fade);
}
#endif

in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;

void main() {
    vec4 base = texture(uMainTex, vUV) * vColor;
#ifdef LIT
    // Gamma 2 stands in for the sRGB curve: a square and a square root instead of two pow calls
    // per channel and pixel, which a software rasteriser feels.
    vec3 albedo = base.rgb * base.rgb;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorldPos);
    float ndl = max(dot(n, uSunDir), 0.0);
    float sun = ndl > 0.0 ? SunVisibility(vWorldPos, n) : 1.0;
    float shade = 1.0 - uShadow.x * (1.0 - sun);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float smoothness = uSurface.x, metallic = uSurface.y;
    vec3 h = normalize(uSunDir + v);
    float power = exp2(smoothness * 11.0 + 1.0);
    // Normalised Blinn-Phong: tighter highlights get brighter, so glossy paint still sparkles.
    float specular = pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 50.0;
    vec3 specColor = mix(vec3(0.04), albedo, metallic);
    float rim = 1.0 - max(dot(n, v), 0.0);
    float rim2 = rim * rim;
    float fresnel = rim2 * rim2 * rim;
    vec3 f = specColor + (1.0 - specColor) * fresnel * smoothness;
    // What the surface mirrors: the sky above the horizon, the ground below.
    vec3 r = reflect(-v, n);
    vec3 env = r.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(r.y)) : mix(uHorizon, uGround, sqrt(min(-r.y * 4.0, 1.0)));
    float envShade = mix(1.0, shade, 0.5 * max(r.y, 0.0));
    vec3 color = albedo * (1.0 - metallic) * (ambient + uSunColor * ndl * shade)
               + f * uSunColor * specular * ndl * shade * smoothness
               + env * f * smoothness * smoothness * envShade;
    color += uEmission * uEmission;
    vec3 fogLinear = uFogColor * uFogColor;
    color = mix(fogLinear, color, FogFactor(vWorldPos));
    fragColor = vec4(sqrt(Shoulder(color)), base.a);
#else
    vec3 color = base.rgb + uEmission;
    color = mix(uFogColor, color, FogFactor(vWorldPos));
    fragColor = vec4(color, base.a);
#endif
}
)";
    return s;
}

// Reads the same instance rows at the same locations as MeshVertex and computes the same world
// position, so a shadow lines up with the mesh that casts it. Normals, uvs and tint play no part
// in depth.
std::string ShadowVertex() {
    return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aRow0;
layout(location = 5) in vec4 aRow1;
layout(location = 6) in vec4 aRow2;
uniform mat4 uViewProj;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uViewProj * vec4(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p), 1.0);
}
)";
}

// Depth is written without any help from the fragment stage, so main stays empty. No texture is
// sampled either, which means a see-through texel still casts a solid shadow.
std::string ShadowFragment() {
    return R"(#version 300 es
precision mediump float;
void main() {}
)";
}

// The corners (-1, -1), (3, -1) and (-1, 3) come from gl_VertexID alone, so no vertex attributes
// are read. With z equal to w the depth is 1, so over a depth buffer cleared to 1 the sky needs a
// depth test that passes on equal.
std::string SkyVertex() {
    return R"(#version 300 es
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, at the far plane.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

// Each pixel's far-plane point is unprojected and turned into a view direction, whose y picks sky
// or ground; both blends start from uHorizon at y = 0, so they meet without a seam. The ground
// reaches its full colour at y = -1/6. A sun radius of 0.1 gives a full disc up to 0.085 that
// fades out by 0.1, and the disc and glow are masked off just below the horizon.
std::string SkyFragment() {
    return R"(#version 300 es
precision highp float;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uExponent;
uniform vec3 uSunDir;       // towards the sun
uniform vec3 uSunColor;
uniform vec2 uSun;          // angular radius, glow
in vec2 vNdc;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float h = dir.y;
    vec3 sky = mix(uHorizon, uZenith, pow(clamp(h, 0.0, 1.0), uExponent));
    vec3 ground = mix(uHorizon, uGround, pow(clamp(-h * 6.0, 0.0, 1.0), 0.5));
    vec3 color = h >= 0.0 ? sky : ground;
    // Angles near the sun from the chord length: |dir - sun| is the angle, close enough for a glow.
    float angle = length(dir - uSunDir);
    float disc = 1.0 - smoothstep(uSun.x * 0.85, uSun.x, angle);
    float glow = uSun.y * exp2(-angle * 8.6) + uSun.y * 0.5 * exp2(-angle * 2.2);
    float aboveHorizon = smoothstep(-0.02, 0.01, h);
    color += uSunColor * (disc + glow) * aboveHorizon;
    fragColor = vec4(min(color, 1.0), 1.0);
}
)";
}

// Positions are already in world space, so there is no model matrix; they are passed on unchanged
// for the fog distance.
std::string StreamVertex() {
    return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec2 vUV;
out vec4 vColor;
void main() {
    vWorldPos = aPosition;
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";
}

// With f = 0.25 an additive glow keeps a quarter of its colour. Mixing in the fog colour there
// would add that colour on top of a background that already has fog. Alpha is left as it was in
// both cases.
std::string StreamFragment() {
    std::string s = "#version 300 es\nprecision highp float;\n";
    s += kFogAndTone;
    s += R"(
uniform sampler2D uMainTex;
uniform float uAdditive;
in vec3 vWorldPos;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(uMainTex, vUV) * vColor;
    float f = FogFactor(vWorldPos);
    // Additive glows fade away in fog; blended ones take the fog colour.
    c.rgb = uAdditive > 0.5 ? c.rgb * f : mix(uFogColor, c.rgb, f);
    fragColor = c;
}
)";
    return s;
}

// Maps pixels with a bottom-left origin to clip space: on an 800 × 600 screen (400, 150) becomes
// (0, -0.5). uScreen must not be zero on either axis.
std::string CanvasVertex() {
    return R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

// No fog or tone step here, so texture times vertex colour reaches the blend stage unchanged.
std::string CanvasFragment() {
    return R"(#version 300 es
precision mediump float;
uniform sampler2D uMainTex;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uMainTex, vUV) * vColor;
}
)";
}

}  // namespace sling::shaders

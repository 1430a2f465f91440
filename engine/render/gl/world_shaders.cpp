/*
 * Holds the GLSL source text for lit meshes, a sky with its sun, a flat cover, a depth-only stage
 * and camera-facing particles. The mesh pair compiles only after a version line and the variant's
 * defines are put in front; the other strings carry their own version line. Literal concatenation
 * pastes FOG_FUNCTION into both the mesh and particle fragment stages, so the two fade by one
 * formula, and SKY_HAZE into the sky's vertex stage and the sun's fragment stage, so the disc dims
 * as the haze thickens. Stages meet by name: an out variable and the in that reads it must keep
 * the same name and type.
 */
#include "engine/render/gl/world_shaders.h"

namespace engine::gl::shaders {

// Fog shared by meshes and particles: how much of the surface stays visible at distance d. The
// mode (0 off, 1 linear, 2 exp, 3 exp squared) is FOG_MODE when the shader is compiled for one,
// else the uniform.
#define FOG_FUNCTION                                                        \
  "#ifndef FOG_MODE\n"                                                      \
  "uniform int uFogMode;\n"                                                 \
  "#define FOG_MODE uFogMode\n"                                             \
  "#endif\n"                                                                \
  "uniform vec3 uFogColor;\n"                                               \
  "uniform vec3 uFogParams;\n" /* start, end, density */                    \
  "float FogFactor(float d) {\n"                                            \
  "  if (FOG_MODE == 0) return 1.0;\n"                                      \
  "  d = max(d, 0.0);\n"                                                    \
  "  float f = 1.0;\n"                                                      \
  "  if (FOG_MODE == 1) {\n"                                                \
  "    float span = uFogParams.y - uFogParams.x;\n"                         \
  "    f = span > 0.0 ? (uFogParams.y - d) / span : (d < uFogParams.y ? 1.0 : 0.0);\n" \
  "  } else if (FOG_MODE == 2) {\n"                                         \
  "    f = exp(-uFogParams.z * d);\n"                                       \
  "  } else {\n"                                                            \
  "    float k = uFogParams.z * d;\n"                                       \
  "    f = exp(-k * k);\n"                                                  \
  "  }\n"                                                                   \
  "  return clamp(f, 0.0, 1.0);\n"                                          \
  "}\n"

// The mesh program's two stages share their variant's defines (see kMeshFragment). The
// directional lights and the ambient are worked out per vertex: exact on flat faces, and a
// software rasteriser pays per fragment for what the fragment shader does.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec4 uUvRect;  // scale xy, offset zw
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform vec2 uShine;        // the specular highlight's exponent and strength
uniform vec3 uDirDir[4];    // the way the light shines
uniform vec3 uDirColor[4];  // colour x intensity
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vLocal;
out vec3 vDiffuse;   // ambient and directional light
out vec3 vSpecular;  // the directional lights' highlights
// The depth pass and the colour pass reach the same depth through this shader.
invariant gl_Position;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv * uUvRect.xy + uUvRect.zw;
  vLocal = aPos;
  gl_Position = uViewProj * w;
#if LIT
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uEye - vWorld);
  vec3 diffuse = uAmbient;
  vec3 specular = vec3(0.0);
  for (int i = 0; i < DIR_COUNT; ++i) {
    vec3 l = -uDirDir[i];
    float lambert = max(dot(n, l), 0.0);
    diffuse += uDirColor[i] * lambert;
    if (lambert > 0.0) specular += uDirColor[i] * uShine.y * pow(max(dot(n, normalize(l + toEye)), 0.0), uShine.x);
  }
  vDiffuse = diffuse;
  vSpecular = specular;
#else
  vDiffuse = vec3(1.0);
  vSpecular = vec3(0.0);
#endif
}
)";

// Without their version line: the pass puts "#version" and the variant's defines before each
// stage: TEXTURED and DISSOLVE when so, and always LIT (0 or 1), FOG_MODE, DIR_COUNT and
// POINT_COUNT (the lights it takes, 0 to 4 and 0 to 8).
const char* const kMeshFragment = FOG_FUNCTION R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vLocal;
in vec3 vDiffuse;
in vec3 vSpecular;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform float uDissolve;
uniform float uEdgeWidth;
uniform vec3 uEdgeColor;
uniform vec3 uEye;
uniform vec4 uPointPos[8];    // position, 1 / range
uniform vec4 uPointColor[8];  // colour x intensity, cosine of the spot's edge (-2: no cone)
uniform vec3 uPointDir[8];
out vec4 fragColor;

float Hash(vec3 p) {
  p = fract(p * 0.3183099 + vec3(0.1, 0.2, 0.3));
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
// Value noise in [0, 1).
float Noise(vec3 p) {
  vec3 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  float n = mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x), mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
                mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x), mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y),
                f.z);
  return min(n, 0.9999);
}

void main() {
  vec3 edge = vec3(0.0);
#ifdef DISSOLVE
  // Only this variant discards: the others keep the early depth test.
  float noise = 0.65 * Noise(vLocal * 6.0) + 0.35 * Noise(vLocal * 17.0);
  if (noise < uDissolve) discard;
  if (noise < uDissolve + uEdgeWidth) edge = uEdgeColor;
#endif
#ifdef TEXTURED
  vec4 base = uColor * texture(uTex, vUv);
#else
  vec4 base = uColor;
#endif
  vec3 color = base.rgb;
#if LIT
  {
    vec3 diffuse = vDiffuse;
    vec3 specular = vSpecular;
#if POINT_COUNT > 0
    vec3 n = normalize(vNormal);
    // Unrolled, each light's uniforms read directly; out of range or outside its cone a light
    // adds nothing (a point light's edge of -2 is below every cosine). Lamps light without a
    // highlight: per fragment and per lamp it would cost the frame a fifth of its time.
    for (int i = 0; i < POINT_COUNT; ++i) {
      vec3 to = vWorld - uPointPos[i].xyz;
      float d = length(to);
      float r = d * uPointPos[i].w;
      vec3 l = to * (-1.0 / max(d, 1e-5));
      float a = clamp(1.0 - r * r, 0.0, 1.0) / (1.0 + 25.0 * r * r);
      bool dark = r >= 1.0 || dot(-l, uPointDir[i]) < uPointColor[i].w;
      float lambert = dark ? 0.0 : max(dot(n, l), 0.0);
      diffuse += uPointColor[i].rgb * a * lambert;
    }
#endif
    color = color * diffuse + specular;
  }
#endif
  color += uEmission + edge;
#if FOG_MODE != 0
  color = mix(uFogColor, color, FogFactor(length(vWorld - uEye)));
#endif
  fragColor = vec4(color, base.a);
}
)";

// How much of the fog's colour lies over the sky in direction `dir`: fogged geometry meets the
// sky in a band of the same fog at the horizon.
#define SKY_HAZE                                                                           \
  "uniform float uHaze;  // how much fog lies between the camera and its far plane\n"    \
  "float Haze(vec3 dir) { return uHaze * (1.0 - smoothstep(0.0, 0.3, abs(dir.y))); }\n"

// The sky's smooth part, worked out at the vertices of a grid over the viewport, and the ray
// for the sun's disc.
const char* const kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;  // in the viewport, -1 to 1
uniform mat3 uCamRot;  // camera to world
uniform vec2 uTanHalf; // x with the aspect
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uScale;   // tint x exposure
uniform vec3 uSunDir;  // towards the sun
uniform vec3 uSunColor;
uniform vec3 uFogColor;
)" SKY_HAZE R"(
out vec3 vRay;    // the view direction, not normalised: linear over the screen
out vec3 vColor;  // the sky without the sun's disc
void main() {
  vRay = uCamRot * vec3(aPos * uTanHalf, 1.0);
  vec3 dir = normalize(vRay);
  float t = sqrt(clamp(dir.y, 0.0, 1.0));  // the horizon band is narrow
  vec3 sky = mix(uHorizon, uTop, t);
  // Below the horizon the haze darkens towards the ground.
  sky *= mix(1.0, 0.6, smoothstep(0.0, 0.35, -dir.y));
  float s = max(dot(dir, uSunDir), 0.0);
  sky += uSunColor * 0.3 * pow(s, 10.0);  // the glow round the sun
  vColor = mix(sky * uScale, uFogColor, Haze(dir));
  gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// Only passes on the colour interpolated between the grid's vertices, so a coarser grid blurs the
// horizon band and the glow. The haze in that colour is the full uHaze at dir.y 0, half of it at
// 0.15 and none from 0.3 up. kSkyVertex sets z equal to w, which puts the sky at the far end of
// the depth range: against a buffer cleared to 1 a strict less test would reject it, so it needs
// less-or-equal or no depth test.
const char* const kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Added over the sky round the sun's place.
const char* const kSunFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uSunDir;
uniform vec3 uDisc;  // at the disc's centre: sun colour x tint x exposure x 1.5
)" SKY_HAZE R"(
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vRay);
  float s = max(dot(dir, uSunDir), 0.0);
  fragColor = vec4(uDisc * pow(s, 900.0) * (1.0 - Haze(dir)), 1.0);
}
)";

// Maps target pixels to clip space: on a target 1920 wide, x 0 becomes -1, 960 becomes 0 and 1920
// becomes 1. This holds only while the viewport spans the whole target and uTarget is not zero. Y
// is not flipped, so rows count upwards from the bottom as GL counts them, and rectangles measured
// from the top must be turned over first. The z of -1 lies on the near plane, so with depth writes
// on, geometry drawn later behind it fails a less test.
const char* const kCoverVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;  // target pixels
uniform vec2 uTarget;
void main() { gl_Position = vec4(aPos / uTarget * 2.0 - 1.0, -1.0, 1.0); }
)";

// The depth comes from the vertex stage alone; this stage adds just a colour of zero with zero
// alpha. With colour writes on and blending off, that would replace the covered pixels with
// transparent black, so the colour mask and blend state decide whether the target's colours
// survive.
const char* const kCoverFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

// Writes no colour, so what reaches a colour buffer is undefined unless colour writes are masked
// off; the rasteriser still stores the depth from gl_Position. It has no discard, so a dissolving
// mesh drawn through it would fill its holes with depth and hide what shows through them. Paired
// with kMeshVertex, the lighting outputs go unread, and a variant with LIT 0 spares the light
// loop.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// The centre goes to view space first and the corner is added along view x and y, so the quad
// stays parallel to the screen however the camera turns. A size of 2 reaches 1 unit each way, in
// world units as long as uView does not scale. The distance is taken before the corner is added,
// so the four corners agree and the whole particle gets one amount of fog. The position, size and
// colour must therefore be the same for all corners of a quad.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;    // -0.5 .. 0.5
layout(location = 1) in vec4 aPosSize;   // world position, size
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vCorner;
out vec4 vColor;
out float vDistance;
void main() {
  vec4 v = uView * vec4(aPosSize.xyz, 1.0);
  vDistance = length(v.xyz);
  v.xy += aCorner * aPosSize.w;
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uProj * v;
}
)";

// The version line must stay ahead of FOG_FUNCTION, since GLSL wants it first. FOG_MODE is not
// defined here, so the mode is the uniform uFogMode and one program serves every mode. In linear
// mode with start 10 and end 50, distance 20 gives (50 - 20) / 40 = 0.75. The dot's alpha factor
// is 1 at the centre, 0.5 at radius 0.25 and 0 from 0.5 outwards, so the quad's corners vanish.
// Additive particles fade towards black, because mixing in the fog's colour would brighten what
// lies behind; the others fade towards that colour. Fog leaves alpha alone.
const char* const kParticleFragment = "#version 330 core\n" FOG_FUNCTION R"(
in vec2 vCorner;
in vec4 vColor;
in float vDistance;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uAdditive;
out vec4 fragColor;
void main() {
  vec4 c = vColor * uColor;
  if (uHasTex != 0) {
    c *= texture(uTex, vec2(vCorner.x + 0.5, 0.5 - vCorner.y));
  } else {
    // A soft round dot.
    float a = clamp(1.0 - 2.0 * length(vCorner), 0.0, 1.0);
    c.a *= a * a * (3.0 - 2.0 * a);
  }
  float f = FogFactor(vDistance);
  if (uAdditive != 0) c.rgb *= f;
  else c.rgb = mix(uFogColor, c.rgb, f);
  fragColor = c;
}
)";

}  // namespace engine::gl::shaders

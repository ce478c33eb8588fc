#version 440

// The source clipped to a rounded box (a disc when the radius is half the side) with a soft edge, and a thin
// soft grey rim just outside it.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float width;
    float height;
    float edgeSoftness;
    float radius;
    float shadowSoftness;
    float shadowOffset;
};

layout(binding = 1) uniform sampler2D src;

// Signed distance of `p` from a box of half size `halfSize` whose corners have the radius `r`.
float roundedBoxDistance(vec2 p, vec2 halfSize, float r) {
    return length(max(abs(p) - halfSize + vec2(r), vec2(0.0))) - r;
}

void main() {
    vec2 size = vec2(width, height);
    vec2 p = (qt_TexCoord0 - vec2(0.5)) * size;

    float d = roundedBoxDistance(p, size / 2.0 - vec2(1.0), radius);
    float a = max(1.0 - smoothstep(-edgeSoftness, 2.0 * edgeSoftness, d), 0.0);
    vec4 c = texture(src, qt_TexCoord0);
    vec4 picture = vec4(c.rgb * a, a * a);

    float d2 = roundedBoxDistance(p, size / 2.0, radius);
    float b = 1.0 - smoothstep(-1.0, shadowSoftness, d2);

    fragColor = mix(picture, vec4(0.4, 0.4, 0.4, 1.0), b - a) * qt_Opacity;
}

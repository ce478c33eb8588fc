#version 440

// The source over its shadow: the source's coverage moved by `offset` pixels and blurred by a Gaussian whose taps
// lie `spacing` pixels apart, `kernelRadius` of them a side (at most four), painted in `color`. The texture reaches
// beyond the source by the blur and the offset, transparent there; `texel` is one of its pixels in texture units.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    vec2 texel;
    vec2 offset;
    float spacing;
    float deviation;
    float kernelRadius;
};

layout(binding = 1) uniform sampler2D source;

void main() {
    vec2 centre = qt_TexCoord0 - offset * texel;
    float coverage = 0.0;
    float weights = 0.0;
    for (int i = -4; i <= 4; ++i) {
        for (int j = -4; j <= 4; ++j) {
            if (abs(float(i)) > kernelRadius || abs(float(j)) > kernelRadius)
                continue;
            vec2 tap = vec2(float(i), float(j)) * spacing;
            float weight = exp(-dot(tap, tap) / (2.0 * deviation * deviation));
            coverage += texture(source, centre + tap * texel).a * weight;
            weights += weight;
        }
    }
    float shadow = coverage / weights * color.a;
    vec4 picture = texture(source, qt_TexCoord0);
    fragColor = (picture + vec4(color.rgb, 1.0) * shadow * (1.0 - picture.a)) * qt_Opacity;
}

#version 440

// The source on top of its shadow: the source's coverage moved by `offset`, blurred over 7 x 7 taps `spread` apart
// with Gaussian weights (a deviation of 1.5 taps), in `color`. Without a spread or an offset the shadow only shows
// through the source's translucent pixels.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color; // premultiplied
    vec2 spread;
    vec2 offset;
};

layout(binding = 1) uniform sampler2D source;

void main() {
    vec4 pixel = texture(source, qt_TexCoord0);
    vec2 at = qt_TexCoord0 - offset;
    float coverage = texture(source, at).a;
    if (spread.x > 0.0 || spread.y > 0.0) {
        float sum = 0.0;
        float total = 0.0;
        for (int i = -3; i <= 3; ++i) {
            for (int j = -3; j <= 3; ++j) {
                float weight = exp(-float(i * i + j * j) / 4.5);
                sum += weight * texture(source, at + vec2(float(i), float(j)) * spread).a;
                total += weight;
            }
        }
        coverage = sum / total;
    }
    fragColor = (pixel + color * coverage * (1.0 - pixel.a)) * qt_Opacity;
}

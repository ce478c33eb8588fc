#version 440

// The shadow of a rounded rectangle of `size` pixels and corner `radius`, moved by `offset` and blurred by a
// Gaussian of `deviation` pixels (none at 0: the shape's own edge, smoothed over a pixel), painted in `color`. The
// item reaches `padding` pixels beyond the shape on every side. Worked out per pixel from the shape's distance, so
// that no layer holds the shape.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    vec2 size;
    vec2 offset;
    float padding;
    float radius;
    float deviation;
};

// The error function, to within 0.0005.
float erf(float x) {
    float a = abs(x);
    float t = 1.0 + (0.278393 + (0.230389 + 0.078108 * (a * a)) * a) * a;
    t *= t;
    return sign(x) * (1.0 - 1.0 / (t * t));
}

void main() {
    vec2 point = qt_TexCoord0 * (size + 2.0 * padding) - padding - offset - size * 0.5;
    float corner = min(radius, min(size.x, size.y) * 0.5);
    vec2 q = abs(point) - size * 0.5 + corner;
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - corner;
    float coverage = deviation > 0.0 ? 0.5 - 0.5 * erf(distance / (deviation * 1.41421356))
                                     : clamp(0.5 - distance, 0.0, 1.0);
    fragColor = vec4(color.rgb, 1.0) * (coverage * color.a * qt_Opacity);
}

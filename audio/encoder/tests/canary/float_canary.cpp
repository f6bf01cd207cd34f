// Floating-point code that the encoder's no-float check must find.
int float_canary_scale(int sample, int numerator)
{
    volatile double gain = numerator / 7.0;
    return static_cast<int>(sample * gain);
}

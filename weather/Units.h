// Unit conversions between what the service sends (degrees Fahrenheit, miles
// per hour), what the store keeps (degrees Celsius, km/h) and what the user
// chose to see.
#pragma once

double FahrenheitToCelsius(double fahrenheit);
int CelsiusToTenthsFahrenheit(double celsius);
// Multiplied in single precision, as on the device.
int MphToKmh(int mph);
int KmhToTenthsKnots(int kmh);
int KmhToTenthsMph(int kmh);
int KmhToTenthsMs(int kmh);
int KmhToTenthsBeaufort(int kmh);
// One of sixteen compass codes, for the picture of an arrow pointing where the wind goes.
int WindDirectionCode(int degrees);
// Tenths of a unit as the whole number shown in a label, halves away from zero
// (-2.5 shows as -3, -1.7 as -2).
int TenthsToWhole(int tenths);

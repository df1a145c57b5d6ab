/* Sine and cosine for the Windows programs, taken from Windows' own C
 * runtime (msvcrt.dll) instead of MinGW-w64's static libmingwex, whose
 * sinf, cosf and sincosf run the x87 unit's fsin and fcos: Box2D turns
 * every body's and contact's angle into a rotation with them many
 * thousand times a tick, and with the x87 versions the game's tick took
 * 1.8 times as long as on Linux. GCC merges a sine and a cosine of one
 * angle into sincos, sincosf or sincosl, which libmingwex keeps in one
 * object file: all three are here, so that its file is never pulled in
 * beside these. (Long doubles have no other implementation than the x87
 * one: sincosl calls libmingwex's sinl and cosl, and this file is built
 * with -fno-builtin, so that GCC does not turn those two back into
 * sincosl.)
 *
 * Linked as object files into every program (not from an archive), so the
 * linker takes these definitions before it looks into libmingwex. */
#include <math.h>

/* The import-table entries of msvcrt.dll's functions. */
extern float (*__imp_sinf)(float);
extern float (*__imp_cosf)(float);
extern double (*__imp_sin)(double);
extern double (*__imp_cos)(double);

float sinf(float x) { return __imp_sinf(x); }
float cosf(float x) { return __imp_cosf(x); }
void sincosf(float x, float *s, float *c) {
  *s = __imp_sinf(x);
  *c = __imp_cosf(x);
}
double sin(double x) { return __imp_sin(x); }
double cos(double x) { return __imp_cos(x); }
void sincos(double x, double *s, double *c) {
  *s = __imp_sin(x);
  *c = __imp_cos(x);
}
void sincosl(long double x, long double *s, long double *c) {
  *s = sinl(x);
  *c = cosl(x);
}

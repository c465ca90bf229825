// Inner loops shared by the trace routines, over plain 1-based sample pointers (p[1..n]).
// The routine files wrap them with the value-copy semantics of their public entries.
#pragma once

namespace tarvolin::kernels {

// g[i] := sum_{j=1}^{min(ly, lx-i+1)} x[i+j-1] * y[j], i = 1..lg. g must not alias x or y.
// Each g[i] adds its products in increasing j, as the direct double sum does. x is copied
// (zero-padded) first.
void crossauto(int lx, int ly, int lg, const double* x, const double* y, double* g);

// out[i] := scale * in[i] / range over 1..n, with the extent of min(0, in)..max(0, in).
// Returns false (nothing written) for an all-zero input. In place allowed.
bool normalize(int n, double minval, double maxval, const double* in, double* out);

// out[i] := in[i] - mean over 1..n; nothing for n <= 0. In place allowed.
void debias(int n, const double* in, double* out);

// out[1..lenswp] := full convolution of x[1..nx] with taps h[0..nh-1] (zeros after it);
// each output adds its products in the order of the direct form. x is copied (zero-padded)
// before anything is written, so out may be x; lenswp bounds what is written.
void convolve(int nx, const double* x, int nh, const double* h, int lenswp, double* out);

}  // namespace tarvolin::kernels

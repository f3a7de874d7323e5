// The certified iteration of render/certified.h, many points at once: included once per
// instruction set by render/kernel_x86.cpp, inside a namespace that first defines
//
//   vd, vf            kWidth doubles and kWidth floats in one register
//   kWidth, kVectors  lanes per register, registers interleaved
//   tofloat(vd), todouble(vf), same(vf, vf), bits(vd mask), ieee()
//                     round to float (to nearest, subnormals too), widen back exactly,
//                     the bit mask of equal lanes, the bit mask of a comparison,
//                     whether this thread's floating-point control is the IEEE default
//
// Each lane holds one point of the row. All lanes step together; kVectors independent
// registers per step hide the latency of one dependency chain. The step is the one of
// certified::step, lane by lane: products of floats are exact in double, each sum rounds
// once, and a store is proven when s - e and s + e (e = 2^-51 (|a| + |s|), four times the
// bound on the distance between the double and the extended result) round to the same
// float; the test is proven when |z|^2 is more than 2^-48 away from 4. The whole argument
// is in render/certified.h. A lane whose point has left or reached 101 is served on its
// own: its count is written and it takes the next point of the row. A lane with an
// unproven store or test repeats that step alone with the second proof (an exact double
// sum); proven, it goes on with the others, unproven, its point is evaluated by the rule
// (exact::escape). Idle lanes at the end of a row sit at z = c = 0 and never finish.
// (No include guard: included once per instruction set.)

namespace {

constexpr int kLanes = kWidth * kVectors;
constexpr int kAll = (1 << kWidth) - 1;

inline vd broadcast(double v) { return vd{} + v; }

inline vd magnitude(vd v) {
  using vi = long long __attribute__((vector_size(sizeof(vd))));
  return (vd)((vi)v & 0x7fffffffffffffffLL);  // a bit cast, as vector casts are
}

struct row {
  const float* varying;  // Julia: the starts' x; Mandelbrot: the constants' real parts
  bool julia;
  float y, cr, ci;
  int16_t* out;
  int n;

  float x0(int i) const { return julia ? varying[i] : 0.0f; }
  float y0() const { return julia ? y : 0.0f; }
  float c0(int i) const { return julia ? cr : varying[i]; }
};

struct state {
  vd x[kVectors], y[kVectors], cr[kVectors], ci[kVectors], n[kVectors];
  vd px[kVectors], py[kVectors];  // the iterate before the last step
  int point[kLanes];

  void load(const row& r, int lane, int i) {
    int v = lane / kWidth, l = lane % kWidth;
    point[lane] = i;
    if (i < r.n) {
      x[v][l] = r.x0(i), y[v][l] = r.y0(), cr[v][l] = r.c0(i), ci[v][l] = r.ci;
      n[v][l] = 0;
    } else {
      x[v][l] = y[v][l] = cr[v][l] = ci[v][l] = 0;
      n[v][l] = -1e9;
    }
  }
};

// One step of every lane of register v: sets the bit mask of lanes whose roundings are
// proven, returns the mask of lanes that simply go on.
inline int step(state& s, int v, int& proven) {
  const vd k = broadcast(certified::kBound);
  vd x = s.x[v], y = s.y[v];
  s.px[v] = x, s.py[v] = y;
  vd a = x * x - y * y, re = a + s.cr[v];
  vd im = (x + x) * y + s.ci[v];
  vd e = k * (magnitude(a) + magnitude(re)), f = k * magnitude(im);
  vf xlo = tofloat(re - e), xhi = tofloat(re + e);
  vf ylo = tofloat(im - f), yhi = tofloat(im + f);
  x = todouble(xlo), y = todouble(ylo);
  s.x[v] = x, s.y[v] = y;
  s.n[v] += broadcast(1);
  vd t = x * x + y * y;
  proven = same(xlo, xhi) & same(ylo, yhi);
  return proven & bits(t < broadcast(certified::kBelow4)) & bits(s.n[v] < broadcast(100.5));
}

// A lane that did not simply go on: its point's count; or, when a rounding or the test
// was not proven, the step again with the second proof (after which the lane may go on),
// the rule for the point when that fails too; then the next point.
inline void finish(state& s, const row& r, int lane, bool proven, int& next) {
  int v = lane / kWidth, l = lane % kWidth, i = s.point[lane];
  if (i >= r.n) return;
  int16_t n = static_cast<int16_t>(s.n[v][l]);
  if (n <= 100) {
    float x = static_cast<float>(s.x[v][l]), y = static_cast<float>(s.y[v][l]);
    if (!proven) {
      x = static_cast<float>(s.px[v][l]), y = static_cast<float>(s.py[v][l]);
      proven = certified::step(x, y, static_cast<float>(s.cr[v][l]), r.ci);
    }
    int below = proven ? certified::below4(x, y) : -1;
    if (below == 1) {  // goes on after all
      s.x[v][l] = x, s.y[v][l] = y;
      return;
    }
    if (below == -1) n = exact::escape(r.x0(i), r.y0(), r.c0(i), r.ci);
  }
  r.out[i] = n;
  s.load(r, lane, next++);
}

inline void run(const row& r) {
  if (!ieee()) {
    for (int i = 0; i < r.n; ++i) r.out[i] = exact::escape(r.x0(i), r.y0(), r.c0(i), r.ci);
    return;
  }
  state s;
  int next = 0;
  for (int lane = 0; lane < kLanes; ++lane) s.load(r, lane, next++);
  int busy = r.n < kLanes ? r.n : kLanes;
  while (busy > 0) {
    int going[kVectors], proven[kVectors], all = kAll;
    for (int v = 0; v < kVectors; ++v) all &= going[v] = step(s, v, proven[v]);
    if (all == kAll) continue;
    for (int v = 0; v < kVectors; ++v)
      for (int done = ~going[v] & kAll; done; done &= done - 1) {
        int l = std::countr_zero(static_cast<unsigned>(done)), lane = v * kWidth + l;
        bool was = s.point[lane] < r.n;
        finish(s, r, lane, proven[v] >> l & 1, next);
        busy -= was && s.point[lane] >= r.n;
      }
  }
}

}  // namespace

void mandel_row(const float* r, float k, int16_t* out, int n) { run({r, false, 0, 0, k, out, n}); }

void julia_row(const float* x, float y, float cr, float ci, int16_t* out, int n) {
  run({x, true, y, cr, ci, out, n});
}

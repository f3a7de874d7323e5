// The certified iteration of render/certified.h, many points at once: included once per
// instruction set by render/kernel_x86.cpp, inside a namespace that first defines (itself
// or the namespace around it)
//
//   vd, vf            kWidth doubles and kWidth floats in one register
//   kWidth, kVectors  lanes per register, registers interleaved
//   tofloat(vd), todouble(vf), same(vf, vf), less(vd, vd), equal(vd, vd), ieee()
//                     round to float (to nearest, subnormals too), widen back exactly,
//                     the bit mask of equal lanes, the bit masks of a < b and a == b,
//                     whether this thread's floating-point control is the IEEE default
//   select(m, a, b)   the lanes of b where mask m has a bit, of a elsewhere
//   expand(m, p), expandreads(m)
//                     p[0], p[1], ... in the lanes of mask m, in order (others any);
//                     p[0 .. expandreads(m) - 1] may be read
//   countup(n, m)     n + 1 in the lanes of mask m, n in the others
//   muladd(a, b, c), mulsub(a, b, c)
//                     a * b + c and a * b - c, fused where the CPU can: the same double
//                     whenever a * b is exact, as every product of floats here is
//   vi                kWidth int32 (the points of the row the lanes hold) in a register
//   nextpoints(p, m, next)
//                     next, next + 1, ... in the lanes of mask m, in order, p elsewhere
//   storepoints, loadpoints, storecounts
//                     the points to and from an int32[16], min(n, 101) into one
//
// Each lane holds one point of the row. All lanes step together; kVectors independent
// registers per step hide the latency of one dependency chain. The step is the one of
// certified::step, lane by lane: products of floats are exact in double, each sum rounds
// once, and a store is proven when s - e and s + e (e = 2^-51 (|a| + |s|), four times the
// bound on the distance between the double and the extended result) round to the same
// float; the test is proven when |z|^2 is more than 2^-48 away from 4. The whole argument
// is in render/certified.h.
//
// The lanes live in registers from step to step, with the point each holds. A lane whose
// point has left (proven) or reached 101 has its count written and takes the next point
// of the row, all such lanes of a register at once, straight from the row and in line:
// the registers never go through memory for it. A lane with an unproven store or test
// has its point's steps done again on their own by the certified rule, whose second
// proof is an exact double sum (1.4 % of the points of the Mandelbrot start window, at
// their second step mostly), and goes on from the rule's iterate where that proves them;
// the rule itself, exact::escape, counts the points it does not (a few in a million).
//
// A point whose iterate at the end of a block equals (as a real pair) the one at the end
// of the block before, every iterate between proven and inside 4, is inside for good:
// the rule's step is a function of the iterate (and the point's constant) alone, so the
// orbit repeats those four proven iterates forever, the rule counts 101 for it, and so
// does the lane, at once. Inside the main cardioid and the big bulb most orbits settle
// on such a cycle (period 1, 2 or 4) of floats within a few dozen steps: that takes a
// fifth of the steps of the Mandelbrot start window, and the fixed point 0 of the Julia
// set of c = 0 two thirds of its time.
//
// Near the end of the row the last points are taken one by one; a lane left without a
// point is idle (out of the active lanes) until the row is done.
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

// One register of lanes: the iterate, the constant's real part, the steps done and the
// point of the row each lane holds.
struct lanes {
  vd x, y, cr, n;
  vi p;
  vd sx, sy;  // the iterate at the end of the last block
};

// The steps between two looks at the lanes: a lane that stops within them waits, its
// count kept, until the last.
constexpr int kSteps = 4;

// One step of the lanes of `active` (the others step too, their results unused): the
// steps done counted, the lanes that stop taken out of `active` and those among them
// whose count is decided by the step (proven outside 4) added to `decided`. A lane runs
// on past 101 steps until the end of the block (the count is 101 then, whatever the
// steps after the 101st do).
inline void step(lanes& l, vd ci, int& active, int& decided) {
  const vd k = broadcast(certified::kBound);
  vd x = l.x, y = l.y;
  vd a = mulsub(x, x, y * y), re = a + l.cr;
  vd im = muladd(x + x, y, ci);
  vd e = k * (magnitude(a) + magnitude(re)), f = k * magnitude(im);
  vf xlo = tofloat(re - e), xhi = tofloat(re + e);
  vf ylo = tofloat(im - f), yhi = tofloat(im + f);
  x = todouble(xlo), y = todouble(ylo);
  l.x = x, l.y = y;
  l.n = countup(l.n, active);
  vd t = muladd(x, x, y * y);
  const int proven = same(xlo, xhi) & same(ylo, yhi);
  const int stopped = active & ~(proven & less(t, broadcast(certified::kBelow4)));
  decided |= stopped & proven & less(broadcast(certified::kAbove4), t);
  active &= ~stopped;
}

// A point whose store or test the lanes could not prove at its step `steps` (at most
// 100): its steps done again one by one by the certified rule, whose second proof (an
// exact double sum) settles most such steps (values of few significant bits landing on a
// rounding midpoint, mostly at the second step). Where the point goes on, its lane takes
// the rule's iterate and count after those steps and steps on with the others (true);
// else its count is written, by the rule itself where the certified one fails too.
inline bool resume(const row& r, lanes& l, int i, int p, int steps) {
  const float x0 = r.x0(p), y0 = r.y0(), cr = r.c0(p), ci = r.ci;
  float x = x0, y = y0;
  for (int n = 1; n <= steps; ++n) {
    const int below = certified::step(x, y, cr, ci) ? certified::below4(x, y) : -1;
    if (below == 1) continue;
    r.out[p] = below == 0 ? static_cast<int16_t>(n) : exact::escape(x0, y0, cr, ci);
    return false;
  }
  l.x[i] = x, l.y[i] = y, l.n[i] = steps;
  return true;
}

// The lanes of `stopped`: each point's count written, or its lane resumed where its last
// step was not proven (resume). Returns the lanes resumed.
inline int decide(const row& r, lanes& l, const int* point, int stopped, int decided) {
  int resumed = 0;
  for (int m = stopped; m; m &= m - 1) {
    const int i = std::countr_zero(static_cast<unsigned>(m)), p = point[i];
    const int16_t n = l.n[i] > 101 ? int16_t{101} : static_cast<int16_t>(l.n[i]);
    if (n <= 100 && !(decided >> i & 1)) {
      if (resume(r, l, i, p, n)) resumed |= 1 << i;
      continue;
    }
    r.out[p] = n;
  }
  return resumed;
}

// The points next, next + 1, ... of the row into the lanes of mask m, in order, at their
// start (no steps done): all at once, from p[next .. next + expandreads(m) - 1].
inline void take(const row& r, lanes& l, int m, int next) {
  const vd v = todouble(expand(m, r.varying + next));
  const vd zero = broadcast(0);
  l.x = select(m, l.x, r.julia ? v : zero);
  l.y = select(m, l.y, broadcast(r.y0()));
  l.cr = select(m, l.cr, r.julia ? broadcast(r.cr) : v);
  l.n = select(m, l.n, zero);
}

// The next points of the row into the lanes of `freed`: all at once while kWidth points
// remain, else one by one. Returns the lanes that hold a point now.
inline int refill(const row& r, lanes& l, int* point, int freed, int& next) {
  if (next + kWidth <= r.n) {
    take(r, l, freed, next);
    for (int m = freed; m; m &= m - 1) point[std::countr_zero(static_cast<unsigned>(m))] = next++;
    return freed;
  }
  int real = 0;
  for (int m = freed; m; m &= m - 1) {
    const int i = std::countr_zero(static_cast<unsigned>(m)), p = next++;
    point[i] = p;
    if (p >= r.n) continue;
    real |= 1 << i;
    l.x[i] = r.x0(p), l.y[i] = r.y0(), l.cr[i] = r.c0(p), l.n[i] = 0;
  }
  return real;
}

// The stopped lanes of one register served, the slow way: counts written or lanes
// resumed, the others refilled, one by one near the end of the row. Out of line and on
// copies, so that the registers of the loop never go through memory for it.
__attribute__((noinline)) lanes serve(const row& r, lanes l, int& active, int stopped, int decided,
                                      int& next) {
  alignas(64) int32_t point[16];
  storepoints(point, l.p);
  const int resumed = decide(r, l, point, stopped, decided);
  active |= resumed | refill(r, l, point, stopped & ~resumed, next);
  l.p = loadpoints(point);
  return l;
}

// The same where every stopped lane's count is decided and the points to refill them
// remain, or none do (nearly always): in line, the counts written from the registers and
// the lanes refilled at once.
__attribute__((always_inline)) inline void servefast(const row& r, lanes& l, int& active,
                                                     int stopped, int& next) {
  alignas(64) int32_t point[16], count[16];
  storepoints(point, l.p);
  storecounts(count, l.n);
  for (int m = stopped; m; m &= m - 1) {
    const int i = std::countr_zero(static_cast<unsigned>(m));
    r.out[point[i]] = static_cast<int16_t>(count[i]);
  }
  if (next >= r.n) return;  // the row is done: the lanes stay idle
  take(r, l, stopped, next);
  l.p = nextpoints(l.p, stopped, next);
  next += std::popcount(static_cast<unsigned>(stopped));
  active |= stopped;
}

__attribute__((noinline)) lanes fill(const row& r, int& active, int& next) {
  lanes l{};
  alignas(64) int32_t point[16] = {};
  active = refill(r, l, point, kAll, next);
  l.p = loadpoints(point);
  return l;
}

// kVectors registers of lanes as plain members, not an array, so that the compiler keeps
// each in registers from step to step: each(f) calls f(lanes, v) for v = 0, 1, ...
template <int V>
struct bank {
  lanes head;
  bank<V - 1> tail;
  template <typename F>
  __attribute__((always_inline)) void each(F&& f, int v = 0) {
    f(head, v);
    tail.each(f, v + 1);
  }
};
template <>
struct bank<0> {
  template <typename F>
  void each(F&&, int = 0) {}
};

inline void run(const row& r) {
  if (!ieee()) {
    for (int i = 0; i < r.n; ++i) r.out[i] = exact::escape(r.x0(i), r.y0(), r.c0(i), r.ci);
    return;
  }
  const vd ci = broadcast(r.ci);
  bank<kVectors> lanes;
  int active[kVectors], next = 0;
  lanes.each([&](struct lanes& l, int v) { l = fill(r, active[v], next); });
  for (;;) {
    int before[kVectors], decided[kVectors], any = 0;
    lanes.each([&](struct lanes&, int v) { before[v] = active[v], decided[v] = 0; });
    for (int s = 0; s < kSteps; ++s)
      lanes.each([&](struct lanes& l, int v) { step(l, ci, active[v], decided[v]); });
    lanes.each([&](struct lanes & l, int v) __attribute__((always_inline)) {
      int over = less(broadcast(100.5), l.n);  // 101 steps done
      active[v] &= ~over;
      // Back where it was four steps ago: the orbit is a cycle of proven iterates inside
      // 4 and never leaves (see the top of this file). The count is 101.
      const int cycle = active[v] & equal(l.x, l.sx) & equal(l.y, l.sy);
      if (cycle != 0) {
        l.n = select(cycle, l.n, broadcast(101));
        active[v] &= ~cycle, over |= cycle;
      }
      const int stopped = before[v] & ~active[v];
      if (stopped != 0) {
        if ((stopped & ~decided[v] & ~over) == 0 &&
            (next >= r.n || next + expandreads(stopped) <= r.n))
          servefast(r, l, active[v], stopped, next);
        else
          l = serve(r, l, active[v], stopped, decided[v], next);
      }
      l.sx = l.x, l.sy = l.y;
      any |= active[v];
    });
    if (any == 0) return;
  }
}

}  // namespace

void mandel_row(const float* r, float k, int16_t* out, int n) { run({r, false, 0, 0, k, out, n}); }

void julia_row(const float* x, float y, float cr, float ci, int16_t* out, int n) {
  run({x, true, y, cr, ci, out, n});
}

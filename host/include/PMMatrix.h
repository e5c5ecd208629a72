/*
 * Maps points and rectangles through an affine matrix, and chains or inverts such matrices. Then
 * and Inverse return new matrices and leave their operands unchanged.
 */
#pragma once
// An affine matrix (a b c d tx ty): x' = a*x + c*y + tx, y' = b*x + d*y + ty.

#include <algorithm>

#include "PMRect.h"

class PMMatrix {
 public:
  constexpr PMMatrix() = default;
  constexpr PMMatrix(PMReal a, PMReal b, PMReal c, PMReal d, PMReal tx, PMReal ty)
      : fA(a), fB(b), fC(c), fD(d), fTx(tx), fTy(ty) {}
  constexpr PMReal Get(int i) const {
    // The index must be 0 to 5, in the order a, b, c, d, tx, ty.
    const PMReal all[6] = {fA, fB, fC, fD, fTx, fTy};
    return all[i];
  }
  PMPoint Transform(const PMPoint& p) const {
    return PMPoint(double(fA) * p.X() + double(fC) * p.Y() + double(fTx), double(fB) * p.X() + double(fD) * p.Y() + double(fTy));
  }
  void TransformPoint(PMPoint* p) const { *p = Transform(*p); }
  // The bounding box of the transformed corners.
  PMRect TransformRect(const PMRect& r) const {
    // All four corners are needed because a rotation can make any of them extreme: (0 1 -1 0 0 0)
    // turns the rectangle 0, 0, 10, 20 into -20, 0, 0, 10.
    PMPoint c[4] = {Transform(PMPoint(r.Left(), r.Top())), Transform(PMPoint(r.Right(), r.Top())),
                    Transform(PMPoint(r.Left(), r.Bottom())), Transform(PMPoint(r.Right(), r.Bottom()))};
    double l = c[0].X(), t = c[0].Y(), rr = l, b = t;
    for (const PMPoint& p : c) {
      l = std::min(l, double(p.X()));
      rr = std::max(rr, double(p.X()));
      t = std::min(t, double(p.Y()));
      b = std::max(b, double(p.Y()));
    }
    return PMRect(l, t, rr, b);
  }
  // this, then other.
  PMMatrix Then(const PMMatrix& o) const {
    // Order matters: scaling by 2, then moving by 10 takes x = 3 to 16, while the reverse gives
    // 26.
    return PMMatrix(double(fA) * o.fA + double(fB) * o.fC, double(fA) * o.fB + double(fB) * o.fD,
                    double(fC) * o.fA + double(fD) * o.fC, double(fC) * o.fB + double(fD) * o.fD,
                    double(fTx) * o.fA + double(fTy) * o.fC + double(o.fTx),
                    double(fTx) * o.fB + double(fTy) * o.fD + double(o.fTy));
  }
  PMMatrix Inverse() const {
    double det = double(fA) * fD - double(fB) * fC;
    // A matrix without an inverse yields the identity, which callers cannot tell from a real
    // result.
    if (det == 0) return PMMatrix();
    double a = fD / det, b = -double(fB) / det, c = -double(fC) / det, d = fA / det;
    // The offset goes through the inverted linear part and is negated: scale 2 with tx 10 becomes
    // scale 0.5 with tx -5, taking 16 back to 3.
    return PMMatrix(a, b, c, d, -(a * fTx + c * fTy), -(b * fTx + d * fTy));
  }
  bool operator==(const PMMatrix& o) const {
    for (int i = 0; i < 6; ++i)
      if (double(Get(i)) != double(o.Get(i))) return false;
    return true;
  }

 private:
  PMReal fA = 1, fB = 0, fC = 0, fD = 1, fTx = 0, fTy = 0;
};

// Exact tests for the three shapes colliders have: spheres, boxes (separating
// axes, slabs) and capsules (segments). Triggers need only a yes or no, not
// Bullet's contact points, and rays a point and a normal.
#include "engine/physics/overlap.h"

#include <algorithm>
#include <cmath>

namespace rs::physics {

namespace {

struct Segment {
  btVector3 a, b;
};

// A capsule's core segment in world space (Bullet's capsules stand along local y).
Segment coreOf(const btCapsuleShape& c, const btTransform& t) {
  const btVector3 h(0.0f, c.getHalfHeight(), 0.0f);
  return {t * -h, t * h};
}

btVector3 closestOnSegment(const Segment& s, const btVector3& p) {
  const btVector3 d = s.b - s.a;
  const btScalar len2 = d.length2();
  const btScalar t = len2 > 0.0f ? std::clamp((p - s.a).dot(d) / len2, btScalar(0), btScalar(1)) : 0.0f;
  return s.a + d * t;
}

// Squared distance between two segments (the classic clamped solution).
btScalar segmentDistance2(const Segment& p, const Segment& q) {
  const btVector3 d1 = p.b - p.a, d2 = q.b - q.a, r = p.a - q.a;
  const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  btScalar s = 0.0f, t = 0.0f;
  constexpr btScalar kTiny = 1e-12f;
  if (a <= kTiny && e <= kTiny) return r.length2();
  if (a <= kTiny) {
    t = std::clamp(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      s = denom > kTiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p.a + d1 * s) - (q.a + d2 * t)).length2();
}

// Squared distance from a point (in the box's own space) to the box.
btScalar boxDistance2(const btVector3& half, const btVector3& p) {
  btScalar d2 = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const btScalar over = std::abs(p[i]) - half[i];
    if (over > 0.0f) d2 += over * over;
  }
  return d2;
}

// Does a segment (in the box's own space) come within sqrt(r2) of the box?
// Distance to a box along a segment is convex in the segment's parameter:
// a golden-section search finds its least value.
bool segmentNearBox(const btVector3& a, const btVector3& b, const btVector3& half, btScalar r2) {
  const auto at = [&](btScalar u) { return boxDistance2(half, a + (b - a) * u); };
  if (at(0.0f) <= r2 || at(1.0f) <= r2) return true;
  // Far misses first: a segment that stays off the box grown by the radius.
  const btScalar r = std::sqrt(r2);
  btScalar enter = 0.0f, exit = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const btScalar d = b[i] - a[i], h = half[i] + r;
    if (std::abs(d) < 1e-12f) {
      if (std::abs(a[i]) > h) return false;
      continue;
    }
    btScalar t0 = (-h - a[i]) / d, t1 = (h - a[i]) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  constexpr btScalar kGolden = 0.618034f;
  btScalar lo = enter, hi = exit;
  btScalar u1 = hi - kGolden * (hi - lo), u2 = lo + kGolden * (hi - lo);
  btScalar f1 = at(u1), f2 = at(u2);
  for (int i = 0; i < 30; ++i) {
    if (std::min(f1, f2) <= r2) return true;
    if (f1 < f2) {
      hi = u2;
      u2 = u1;
      f2 = f1;
      u1 = hi - kGolden * (hi - lo);
      f1 = at(u1);
    } else {
      lo = u1;
      u1 = u2;
      f1 = f2;
      u2 = lo + kGolden * (hi - lo);
      f2 = at(u2);
    }
  }
  return false;
}

// A segment with a radius (a capsule, or a sphere's path) against a shape.
bool roundedSegmentMeets(const Segment& s, btScalar r, const btConvexShape& other, const btTransform& t) {
  switch (other.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar rr = r + static_cast<const btSphereShape&>(other).getRadius();
      return (closestOnSegment(s, t.getOrigin()) - t.getOrigin()).length2() <= rr * rr;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& c = static_cast<const btCapsuleShape&>(other);
      const btScalar rr = r + c.getRadius();
      return segmentDistance2(s, coreOf(c, t)) <= rr * rr;
    }
    default: {
      const auto& box = static_cast<const btBoxShape&>(other);
      return segmentNearBox(t.invXform(s.a), t.invXform(s.b), box.getHalfExtentsWithMargin(), r * r);
    }
  }
}

// Separating axes of two oriented boxes: 3 + 3 face normals, 9 edge pairs.
bool boxBox(const btBoxShape& p, const btTransform& pt, const btBoxShape& q, const btTransform& qt) {
  const btVector3 ha = p.getHalfExtentsWithMargin(), hb = q.getHalfExtentsWithMargin();
  const btMatrix3x3& ra = pt.getBasis();
  const btMatrix3x3& rb = qt.getBasis();
  // q's axes in p's frame, and the centre offset in p's frame.
  const btMatrix3x3 r = ra.transposeTimes(rb);
  const btVector3 d = ra.transpose() * (qt.getOrigin() - pt.getOrigin());
  constexpr btScalar kParallel = 1e-6f;
  btScalar absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) absR[i][j] = std::abs(r[i][j]) + kParallel;
  for (int i = 0; i < 3; ++i) {
    const btScalar rb2 = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
    if (std::abs(d[i]) > ha[i] + rb2) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const btScalar ra2 = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
    const btScalar dist = d[0] * r[0][j] + d[1] * r[1][j] + d[2] * r[2][j];
    if (std::abs(dist) > ra2 + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar ra2 = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      const btScalar rb2 = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      const btScalar dist = d[i2] * r[i1][j] - d[i1] * r[i2][j];
      if (std::abs(dist) > ra2 + rb2) return false;
    }
  }
  return true;
}

}  // namespace

bool shapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb) {
  // A sphere is a segment of no length; a capsule a segment with a radius.
  if (a.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    const btVector3 c = ta.getOrigin();
    return roundedSegmentMeets({c, c}, static_cast<const btSphereShape&>(a).getRadius(), b, tb);
  }
  if (a.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto& c = static_cast<const btCapsuleShape&>(a);
    return roundedSegmentMeets(coreOf(c, ta), c.getRadius(), b, tb);
  }
  if (b.getShapeType() != BOX_SHAPE_PROXYTYPE) return shapesOverlap(b, tb, a, ta);
  return boxBox(static_cast<const btBoxShape&>(a), ta, static_cast<const btBoxShape&>(b), tb);
}

bool sphereSweepMeets(btScalar radius, const btVector3& from, const btVector3& to, const btConvexShape& other,
                      const btTransform& t) {
  return roundedSegmentMeets({from, to}, radius, other, t);
}

namespace {

// Ray (local space) against a sphere at c: entry distance, or false.
bool raySphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r, btScalar& t) {
  const btVector3 oc = o - c;
  const btScalar b = oc.dot(d), k = oc.length2() - r * r;
  if (k <= 0.0f) return false;  // starts inside
  const btScalar disc = b * b - k;
  if (disc < 0.0f) return false;
  t = -b - std::sqrt(disc);
  return t >= 0.0f;
}

bool rayBox(const btVector3& o, const btVector3& d, const btVector3& half, btScalar& t, btVector3& n) {
  btScalar enter = 0.0f, exit = BT_LARGE_FLOAT;
  int axis = -1;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    inside = inside && std::abs(o[i]) < half[i];
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(o[i]) > half[i]) return false;
      continue;
    }
    btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  if (inside || axis < 0) return false;
  t = enter;
  n = btVector3(0, 0, 0);
  n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  return true;
}

bool rayCapsule(const btVector3& o, const btVector3& d, btScalar r, btScalar h, btScalar& t, btVector3& n) {
  const Segment core{btVector3(0, -h, 0), btVector3(0, h, 0)};
  if ((closestOnSegment(core, o) - o).length2() <= r * r) return false;  // starts inside
  bool hit = false;
  // The side: an infinite cylinder about y, within the core's height.
  const btScalar a = d.x() * d.x() + d.z() * d.z();
  if (a > 1e-12f) {
    const btScalar b = o.x() * d.x() + o.z() * d.z(), k = o.x() * o.x() + o.z() * o.z() - r * r;
    const btScalar disc = b * b - a * k;
    if (disc >= 0.0f) {
      const btScalar ts = (-b - std::sqrt(disc)) / a;
      const btVector3 p = o + d * ts;
      if (ts >= 0.0f && std::abs(p.y()) <= h) {
        t = ts;
        n = btVector3(p.x(), 0.0f, p.z()) / r;
        hit = true;
      }
    }
  }
  // The end caps.
  for (btScalar y : {-h, h}) {
    btScalar tc;
    const btVector3 c(0.0f, y, 0.0f);
    if (raySphere(o, d, c, r, tc) && (!hit || tc < t)) {
      t = tc;
      n = (o + d * tc - c) / r;
      hit = true;
    }
  }
  return hit;
}

}  // namespace

bool rayEnters(const btConvexShape& s, const btTransform& tr, const btVector3& from, const btVector3& dir,
               btScalar maxDistance, btScalar& distance, btVector3& normal) {
  const btVector3 o = tr.invXform(from);
  const btVector3 d = tr.getBasis().transpose() * dir;
  btScalar t = 0.0f;
  btVector3 n(0, 0, 0);
  bool hit = false;
  switch (s.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      hit = raySphere(o, d, btVector3(0, 0, 0), static_cast<const btSphereShape&>(s).getRadius(), t);
      if (hit) n = (o + d * t).normalized();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& c = static_cast<const btCapsuleShape&>(s);
      hit = rayCapsule(o, d, c.getRadius(), c.getHalfHeight(), t, n);
      break;
    }
    default:
      hit = rayBox(o, d, static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin(), t, n);
      break;
  }
  if (!hit || t > maxDistance) return false;
  distance = t;
  normal = tr.getBasis() * n;
  return true;
}

}  // namespace rs::physics

// Exact tests on collider shapes (spheres, boxes, capsules) at given
// placements: overlap of two shapes (touching counts), and where a ray
// enters a shape.
#pragma once

#include <btBulletCollisionCommon.h>

namespace rs::physics {

bool shapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb);

// Does a sphere moving in a straight line from `from` to `to` touch the shape
// anywhere on its way?
bool sphereSweepMeets(btScalar radius, const btVector3& from, const btVector3& to, const btConvexShape& other,
                      const btTransform& t);

// Distance along a ray (unit direction) to where it enters the shape, within
// maxDistance, and the surface normal there. A ray starting inside a shape
// does not hit it.
bool rayEnters(const btConvexShape& s, const btTransform& t, const btVector3& from, const btVector3& dir,
               btScalar maxDistance, btScalar& distance, btVector3& normal);

}  // namespace rs::physics

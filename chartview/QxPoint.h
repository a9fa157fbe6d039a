#pragma once
// A point of a zone in chart coordinates: x a bar position (fractions
// allowed), y a value on the zone's value scale.
struct QxPoint {
    double x = 0.0;
    double y = 0.0;
};

// The same point: both coordinates equal.
inline bool operator==(const QxPoint& a, const QxPoint& b) { return a.x == b.x && a.y == b.y; }

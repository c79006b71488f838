"""The pen paths of a DXF drawing as ezdxf reads it, one line each: start x, start y, pen-down
length (drawing units) and 1 when closed. Lines, polylines and light-weight polylines are taken on
their own and inside the blocks the drawing inserts, where the insert places them; a spline's frame
points are no part of its path."""
import math
import sys

import ezdxf


def points(entity):
    kind = entity.dxftype()
    if kind == "LINE":
        return [entity.dxf.start, entity.dxf.end], False
    if kind == "LWPOLYLINE":
        return [(p[0], p[1]) for p in entity.get_points()], entity.closed
    if kind == "POLYLINE":
        return [v.dxf.location for v in entity.vertices if not v.dxf.flags & 16], entity.is_closed
    return None, False


def path_of(entity):
    pts, closed = points(entity)
    if not pts:
        return None
    if closed:
        pts = list(pts) + [pts[0]]
    length = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:]))
    return pts[0][0], pts[0][1], length, 1 if closed or pts[0] == pts[-1] and len(pts) > 2 else 0


def main(path):
    doc = ezdxf.readfile(path)
    for entity in doc.modelspace():
        parts = entity.virtual_entities() if entity.dxftype() == "INSERT" else [entity]
        for part in parts:
            found = path_of(part)
            if found:
                print("%.6f %.6f %.6f %d" % found)


if __name__ == "__main__":
    main(sys.argv[1])

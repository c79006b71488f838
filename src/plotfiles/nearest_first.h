// The order in which Motion Optimization writes the polylines of one batch: from the origin,
// always the polyline whose start lies nearest to where the last one ended.
//
// "Nearest" is the plot order's own rule: the distance is taken between the coordinates'
// absolute values, and a polyline is taken when its distance is below the best so far rounded
// to a whole number, looking at the polylines in the order they were collected. So the first
// one looked at always counts, and of two starts at nearly the same distance a later one can
// win. The indexed order gives exactly the plain rule's result without looking at every
// polyline for every step.
#pragma once
#include <cstdint>
#include <vector>

namespace plotfiles {

struct OrderPoint {
    int32_t x;
    int32_t y;
};

// The plan of one batch: where each polyline starts and where it ends.
struct PolylineEnds {
    std::vector<OrderPoint> starts;
    std::vector<OrderPoint> ends;
};

// The rule's distance between two points (absolute values of the coordinates).
double order_distance(OrderPoint a, OrderPoint b);

// Every polyline once, nearest first from the origin: the plain rule, every polyline looked at
// for every step (quadratic; tests and the benchmark compare against it).
std::vector<uint32_t> order_by_plain_rule(const PolylineEnds& batch);

// The same order from a k-d tree over the starts.
std::vector<uint32_t> order_nearest_first(const PolylineEnds& batch);

}  // namespace plotfiles

// Why the indexed order equals the plain rule. Let m be the smallest distance among the polylines
// left and K = m rounded. The best-so-far value only ever takes rounded distances, never below K,
// and only falls. The first polyline in collection order whose distance rounds to K is always
// taken (every best before it is at least K + 1, and its distance is at most K + 1/2); from then
// on the best is K, and a polyline is taken exactly when its distance is below K. So the rule
// ends on the last polyline with a distance below K when that one comes after the first that
// rounds to K, and on the first that rounds to K otherwise. The tree finds m, that first index
// and that last index; the distance is a non-decreasing function of the squared distance, so
// both searches can skip whole boxes. Where the boxes cannot be skipped (starts all about one
// distance from the point, as the spokes of a wheel drawn in towards its hub), a step of the tree
// would cost more than looking at every polyline: the tree gives up after as much work as the
// plain look would take, and the step looks at every polyline left, squared distances against
// two thresholds, which costs less than the plain rule's step.
#include "plotfiles/nearest_first.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/convert.h"

namespace plotfiles {

namespace {

using Squared = uint64_t;  // squared distance between absolute coordinates: at most 2^63

int64_t folded(int32_t v) { return v < 0 ? -int64_t{v} : int64_t{v}; }

Squared squared(int64_t dx, int64_t dy) {
    return static_cast<Squared>(dx * dx) + static_cast<Squared>(dy * dy);
}

double distance_of(Squared n) { return std::sqrt(static_cast<double>(n)); }

constexpr double kNoneYet = std::numeric_limits<double>::infinity();

class StartTree {
public:
    explicit StartTree(const std::vector<OrderPoint>& starts) {
        xs_.reserve(starts.size());
        ys_.reserve(starts.size());
        for (OrderPoint p : starts) {
            xs_.push_back(folded(p.x));
            ys_.push_back(folded(p.y));
        }
        items_.resize(starts.size());
        for (uint32_t i = 0; i < items_.size(); ++i) items_[i] = i;
        alive_.assign(starts.size(), 1);
        leaf_of_.resize(starts.size());
        nodes_.reserve(2 * starts.size() / kLeafSize + 2);
        build(0, static_cast<uint32_t>(items_.size()), -1);
    }

    // The polyline the rule takes from point q, or kNoIndex when finding it would have taken more
    // than `budget` boxes and starts looked at.
    uint32_t take_nearest(OrderPoint from, int64_t budget) {
        budget_ = budget;
        const int64_t qx = folded(from.x), qy = folded(from.y);
        Squared nearest = std::numeric_limits<Squared>::max();
        find_nearest(0, qx, qy, nearest);
        const double K = platform::round_half_even(distance_of(nearest));
        const uint32_t first = first_within(qx, qy, [K](Squared n) {
            return platform::round_half_even(distance_of(n)) <= K;
        });
        const int64_t below = last_within(qx, qy, [K](Squared n) { return distance_of(n) < K; });
        if (budget_ < 0) return kNoIndex;
        const uint32_t taken = below > first ? static_cast<uint32_t>(below) : first;
        remove(taken);
        return taken;
    }

    void remove(uint32_t i) {
        alive_[i] = 0;
        for (int32_t at = static_cast<int32_t>(leaf_of_[i]); at >= 0;) {
            Node& n = nodes_[static_cast<size_t>(at)];
            --n.alive;
            refresh_indices(n);
            at = n.parent;
        }
    }

    static constexpr uint32_t kNoIndex = std::numeric_limits<uint32_t>::max();

private:
    static constexpr uint32_t kLeafSize = 8;

    struct Node {
        int64_t x0, x1, y0, y1;  // bounding box of its starts
        uint32_t begin, end;     // its items
        int32_t left = -1, right = -1, parent;
        uint32_t alive;
        uint32_t min_index;      // smallest and largest polyline index still in it
        uint32_t max_index;
    };

    int32_t build(uint32_t begin, uint32_t end, int32_t parent) {
        const auto at = static_cast<int32_t>(nodes_.size());
        nodes_.push_back(Node{});
        Node n{};
        n.begin = begin;
        n.end = end;
        n.parent = parent;
        n.x0 = n.y0 = std::numeric_limits<int64_t>::max();
        n.x1 = n.y1 = std::numeric_limits<int64_t>::min();
        for (uint32_t k = begin; k < end; ++k) {
            const uint32_t i = items_[k];
            n.x0 = std::min(n.x0, xs_[i]);
            n.x1 = std::max(n.x1, xs_[i]);
            n.y0 = std::min(n.y0, ys_[i]);
            n.y1 = std::max(n.y1, ys_[i]);
        }
        n.alive = end - begin;
        if (end - begin <= kLeafSize) {
            for (uint32_t k = begin; k < end; ++k) leaf_of_[items_[k]] = static_cast<uint32_t>(at);
        } else {
            const bool by_x = n.x1 - n.x0 >= n.y1 - n.y0;
            const uint32_t middle = begin + (end - begin) / 2;
            const auto& keys = by_x ? xs_ : ys_;
            std::nth_element(items_.begin() + begin, items_.begin() + middle, items_.begin() + end,
                             [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
            n.left = build(begin, middle, at);
            n.right = build(middle, end, at);
        }
        nodes_[static_cast<size_t>(at)] = n;
        refresh_indices(nodes_[static_cast<size_t>(at)]);
        return at;
    }

    void refresh_indices(Node& n) const {
        n.min_index = kNoIndex;
        n.max_index = 0;
        if (n.alive == 0) return;
        if (n.left < 0) {
            for (uint32_t k = n.begin; k < n.end; ++k) {
                const uint32_t i = items_[k];
                if (!alive_[i]) continue;
                n.min_index = std::min(n.min_index, i);
                n.max_index = std::max(n.max_index, i);
            }
            return;
        }
        for (int32_t c : {n.left, n.right}) {
            const Node& child = nodes_[static_cast<size_t>(c)];
            if (child.alive == 0) continue;
            n.min_index = std::min(n.min_index, child.min_index);
            n.max_index = std::max(n.max_index, child.max_index);
        }
    }

    // The nearest and farthest a start in the box can be from q.
    static Squared box_low(const Node& n, int64_t qx, int64_t qy) {
        const int64_t dx = std::max({int64_t{0}, n.x0 - qx, qx - n.x1});
        const int64_t dy = std::max({int64_t{0}, n.y0 - qy, qy - n.y1});
        return squared(dx, dy);
    }
    static Squared box_high(const Node& n, int64_t qx, int64_t qy) {
        const int64_t dx = std::max(qx - n.x0, n.x1 - qx);
        const int64_t dy = std::max(qy - n.y0, n.y1 - qy);
        return squared(dx, dy);
    }
    Squared item_distance(uint32_t i, int64_t qx, int64_t qy) const { return squared(xs_[i] - qx, ys_[i] - qy); }

    // Each box entered and each start of a leaf looked at counts against the step's budget.
    bool spent(const Node& n) {
        budget_ -= n.left < 0 ? 1 + int64_t{n.end} - n.begin : 1;
        return budget_ < 0;
    }

    void find_nearest(int32_t at, int64_t qx, int64_t qy, Squared& best) {
        const Node& n = nodes_[static_cast<size_t>(at)];
        if (n.alive == 0 || box_low(n, qx, qy) >= best || spent(n)) return;
        if (n.left < 0) {
            for (uint32_t k = n.begin; k < n.end; ++k)
                if (alive_[items_[k]]) best = std::min(best, item_distance(items_[k], qx, qy));
            return;
        }
        int32_t near = n.left, far = n.right;
        if (box_low(nodes_[static_cast<size_t>(far)], qx, qy) < box_low(nodes_[static_cast<size_t>(near)], qx, qy))
            std::swap(near, far);
        find_nearest(near, qx, qy, best);
        find_nearest(far, qx, qy, best);
    }

    // The smallest polyline index whose squared distance satisfies `within` (a test that holds up
    // to some distance and not beyond).
    template <class Within>
    uint32_t first_within(int64_t qx, int64_t qy, const Within& within) {
        uint32_t best = kNoIndex;
        first_within(0, qx, qy, within, best);
        return best;
    }
    template <class Within>
    void first_within(int32_t at, int64_t qx, int64_t qy, const Within& within, uint32_t& best) {
        const Node& n = nodes_[static_cast<size_t>(at)];
        if (n.alive == 0 || n.min_index >= best || spent(n) || !within(box_low(n, qx, qy))) return;
        if (within(box_high(n, qx, qy))) {
            best = n.min_index;
            return;
        }
        if (n.left < 0) {
            for (uint32_t k = n.begin; k < n.end; ++k) {
                const uint32_t i = items_[k];
                if (alive_[i] && i < best && within(item_distance(i, qx, qy))) best = i;
            }
            return;
        }
        first_within(n.left, qx, qy, within, best);
        first_within(n.right, qx, qy, within, best);
    }

    // The largest such index, -1 when there is none.
    template <class Within>
    int64_t last_within(int64_t qx, int64_t qy, const Within& within) {
        int64_t best = -1;
        last_within(0, qx, qy, within, best);
        return best;
    }
    template <class Within>
    void last_within(int32_t at, int64_t qx, int64_t qy, const Within& within, int64_t& best) {
        const Node& n = nodes_[static_cast<size_t>(at)];
        if (n.alive == 0 || int64_t{n.max_index} <= best || spent(n) || !within(box_low(n, qx, qy))) return;
        if (within(box_high(n, qx, qy))) {
            best = n.max_index;
            return;
        }
        if (n.left < 0) {
            for (uint32_t k = n.begin; k < n.end; ++k) {
                const uint32_t i = items_[k];
                if (alive_[i] && int64_t{i} > best && within(item_distance(i, qx, qy))) best = i;
            }
            return;
        }
        last_within(n.right, qx, qy, within, best);
        last_within(n.left, qx, qy, within, best);
    }

    int64_t budget_ = 0;
    std::vector<int64_t> xs_, ys_;
    std::vector<uint32_t> items_;
    std::vector<uint8_t> alive_;
    std::vector<uint32_t> leaf_of_;
    std::vector<Node> nodes_;
};

// The starts left, looked at one by one: the step of the plain rule in squared distances.
class StartScan {
public:
    explicit StartScan(const std::vector<OrderPoint>& starts) {
        for (uint32_t i = 0; i < starts.size(); ++i) {
            xs_.push_back(folded(starts[i].x));
            ys_.push_back(folded(starts[i].y));
            index_.push_back(i);
            place_.push_back(i);
        }
        squared_.resize(starts.size());
    }

    size_t left() const { return index_.size(); }

    uint32_t take_nearest(OrderPoint from) {
        const int64_t qx = folded(from.x), qy = folded(from.y);
        const size_t count = index_.size();
        Squared nearest = std::numeric_limits<Squared>::max();
        for (size_t k = 0; k < count; ++k) {
            squared_[k] = squared(xs_[k] - qx, ys_[k] - qy);
            nearest = std::min(nearest, squared_[k]);
        }
        const double K = platform::round_half_even(distance_of(nearest));
        // The tests of the rule as thresholds on the squared distance, where they change.
        const Squared rounds_to_k = last_where(nearest, [K](Squared n) {
            return platform::round_half_even(distance_of(n)) <= K;
        });
        const bool any_below = distance_of(nearest) < K;
        const Squared below_k = any_below ? last_where(nearest, [K](Squared n) { return distance_of(n) < K; }) : 0;
        uint32_t first = std::numeric_limits<uint32_t>::max();
        int64_t below = -1;
        for (size_t k = 0; k < count; ++k) {
            if (squared_[k] <= rounds_to_k) first = std::min(first, index_[k]);
            if (any_below && squared_[k] <= below_k) below = std::max(below, int64_t{index_[k]});
        }
        return below > first ? static_cast<uint32_t>(below) : first;
    }

    // The polyline is no longer looked at.
    void remove(uint32_t i) {
        const uint32_t k = place_[i], last = static_cast<uint32_t>(index_.size() - 1);
        xs_[k] = xs_[last];
        ys_[k] = ys_[last];
        index_[k] = index_[last];
        place_[index_[k]] = k;
        xs_.pop_back();
        ys_.pop_back();
        index_.pop_back();
    }

private:
    // The largest squared distance from `from` up for which `holds` (true at `from`, then false for
    // good) still holds.
    template <class Holds>
    static Squared last_where(Squared from, const Holds& holds) {
        Squared low = from, high = std::numeric_limits<Squared>::max();
        if (holds(high)) return high;
        while (high - low > 1) {
            const Squared middle = low + (high - low) / 2;
            (holds(middle) ? low : high) = middle;
        }
        return low;
    }

    std::vector<int64_t> xs_, ys_;
    std::vector<uint32_t> index_;  // the polyline at each place
    std::vector<uint32_t> place_;  // the place of each polyline
    std::vector<Squared> squared_;
};

}  // namespace

double order_distance(OrderPoint a, OrderPoint b) {
    return distance_of(squared(folded(a.x) - folded(b.x), folded(a.y) - folded(b.y)));
}

std::vector<uint32_t> order_by_plain_rule(const PolylineEnds& batch) {
    const auto count = static_cast<uint32_t>(batch.starts.size());
    std::vector<uint8_t> written(count, 0);
    std::vector<uint32_t> order;
    order.reserve(count);
    OrderPoint current{0, 0};
    for (uint32_t step = 0; step < count; ++step) {
        double best = kNoneYet;
        uint32_t best_index = 0;
        for (uint32_t p = 0; p < count; ++p) {
            if (written[p]) continue;
            const double d = order_distance(batch.starts[p], current);
            if (d < best) {
                best = platform::round_half_even(d);
                best_index = p;
            }
        }
        written[best_index] = 1;
        order.push_back(best_index);
        current = batch.ends[best_index];
    }
    return order;
}

// A step of the tree may cost as much as looking at every start left; after a step it gave up on,
// the next steps look at every start, and the tree is tried again after twice as many each time
// it gives up once more.
std::vector<uint32_t> order_nearest_first(const PolylineEnds& batch) {
    std::vector<uint32_t> order;
    if (batch.starts.empty()) return order;
    order.reserve(batch.starts.size());
    StartTree tree(batch.starts);
    StartScan scan(batch.starts);
    OrderPoint current{0, 0};
    size_t scan_steps = 0, backoff = 1;
    for (size_t step = 0; step < batch.starts.size(); ++step) {
        uint32_t taken = StartTree::kNoIndex;
        if (scan_steps == 0) {
            taken = tree.take_nearest(current, static_cast<int64_t>(scan.left()));
            if (taken == StartTree::kNoIndex) {
                scan_steps = backoff;
                backoff = std::min<size_t>(backoff * 2, 4096);
            } else {
                backoff = 1;
            }
        }
        if (taken == StartTree::kNoIndex) {
            taken = scan.take_nearest(current);
            tree.remove(taken);
            --scan_steps;
        }
        scan.remove(taken);
        order.push_back(taken);
        current = batch.ends[taken];
    }
    return order;
}

}  // namespace plotfiles

// An index from a 64-bit key to the position of its first pair in a script
// table. The lookups run once per sidedef texture, flat and thing of every
// level, so the index is a flat table probed linearly: one multiplication
// and, nearly always, one cache line per lookup.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class KeyIndex {
public:
    // Keeps the first position given for a key, as the script's first pair
    // for a source wins over later ones.
    void Add(uint64_t key, uint32_t position)
    {
        if (2 * (count_ + 1) > slots_.size())
            Grow();
        Slot& slot = slots_[Find(key)];
        if (slot.used)
            return;
        slot = Slot{key, position, true};
        count_++;
    }

    // The position of the key's first pair, or -1.
    int64_t Lookup(uint64_t key) const
    {
        if (count_ == 0)
            return -1;
        const Slot& slot = slots_[Find(key)];
        return slot.used ? static_cast<int64_t>(slot.position) : -1;
    }

    size_t Size() const { return count_; }

private:
    struct Slot {
        uint64_t key = 0;
        uint32_t position = 0;
        bool used = false;
    };

    // The slot that holds the key, or the empty one where it would go.
    size_t Find(uint64_t key) const
    {
        // The top bits of the product: they depend on every bit of the key,
        // and names that share their first letters differ only in its high
        // bytes.
        size_t mask = slots_.size() - 1;
        size_t k = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
        while (slots_[k].used && slots_[k].key != key)
            k = (k + 1) & mask;
        return k;
    }

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
        shift_ = 64 - std::countr_zero(slots_.size());
        count_ = 0;
        for (const Slot& slot : old)
            if (slot.used)
                Add(slot.key, slot.position);
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    int shift_ = 64;
};

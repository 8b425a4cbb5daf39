#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// A growing array of plain values in one block from malloc. It grows with
// realloc, which moves a large block by remapping its pages: a grid of a
// hundred thousand rows grows its text and cells without copying what they
// hold at each step, and without touching every page of the copy anew, as a
// std::vector's growth does while the operator waits.
template<typename T>
class PlainArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    PlainArray() = default;
    explicit PlainArray(size_t size) { resize(size); }
    ~PlainArray() { std::free(m_data); }
    PlainArray(const PlainArray &) = delete;
    PlainArray &operator=(const PlainArray &) = delete;
    PlainArray(PlainArray &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_size(std::exchange(other.m_size, 0))
        , m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    PlainArray &operator=(PlainArray &&other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }

    T *data() { return m_data; }
    const T *data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T &operator[](size_t i) { return m_data[i]; }
    const T &operator[](size_t i) const { return m_data[i]; }
    T *begin() { return m_data; }
    T *end() { return m_data + m_size; }

    void reserve(size_t capacity)
    {
        if (capacity > m_capacity)
            reallocate(capacity);
    }
    // New elements are value-initialised.
    void resize(size_t size)
    {
        if (size > m_capacity)
            grow(size);
        if (size > m_size)
            std::uninitialized_value_construct(m_data + m_size, m_data + size);
        m_size = size;
    }
    void push_back(const T &value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    // Appends count values; they must not lie in this array.
    void append(const T *values, size_t count)
    {
        if (count == 0)
            return;
        if (m_size + count > m_capacity)
            grow(m_size + count);
        std::memcpy(static_cast<void *>(m_data + m_size), values, count * sizeof(T));
        m_size += count;
    }

private:
    void grow(size_t needed) { reallocate(std::max(needed, m_capacity * 2 + 16)); }
    void reallocate(size_t capacity)
    {
        void *block = std::realloc(static_cast<void *>(m_data), capacity * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        m_data = static_cast<T *>(block);
        m_capacity = capacity;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

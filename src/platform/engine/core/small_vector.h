// A vector of plain values that holds up to N of them in place and moves to the heap only
// beyond that, so that copying a short list (as every clone of a template does) allocates
// nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <type_traits>

namespace engine {

template <typename T, std::size_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T>, "SmallVector holds plain values only");
    static_assert(N > 0);

public:
    SmallVector() = default;
    SmallVector(std::initializer_list<T> values) { Assign(values.begin(), values.size()); }
    SmallVector(const SmallVector& other) { Assign(other.data(), other.size()); }
    SmallVector& operator=(const SmallVector& other) {
        if (this != &other) Assign(other.data(), other.size());
        return *this;
    }
    SmallVector(SmallVector&& other) noexcept { TakeFrom(other); }
    SmallVector& operator=(SmallVector&& other) noexcept {
        if (this != &other) TakeFrom(other);
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return heap_ ? capacity_ : N; }
    T* data() { return heap_ ? heap_.get() : inline_; }
    const T* data() const { return heap_ ? heap_.get() : inline_; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }

    void clear() { size_ = 0; }
    void reserve(std::size_t count) {
        if (count <= capacity()) return;
        auto grown = std::make_unique<T[]>(count);
        std::copy(data(), data() + size_, grown.get());
        heap_ = std::move(grown);
        capacity_ = count;
    }
    void push_back(const T& value) {
        if (size_ == capacity()) {
            const T copy = value;  // value may live in the storage being replaced
            reserve(capacity() * 2);
            data()[size_++] = copy;
            return;
        }
        data()[size_++] = value;
    }
    /// New elements are value-initialised.
    void resize(std::size_t count) {
        reserve(count);
        std::fill(data() + std::min(size_, count), data() + count, T{});
        size_ = count;
    }

private:
    void Assign(const T* values, std::size_t count) {
        if (count > capacity()) {
            heap_ = std::make_unique<T[]>(count);
            capacity_ = count;
        }
        std::copy(values, values + count, data());
        size_ = count;
    }
    void TakeFrom(SmallVector& other) {
        if (other.heap_) {
            heap_ = std::move(other.heap_);
            capacity_ = other.capacity_;
            size_ = other.size_;
        } else {
            Assign(other.inline_, other.size_);
        }
        other.size_ = 0;
    }

    T inline_[N]{};
    std::unique_ptr<T[]> heap_;
    std::size_t capacity_ = N;  // of heap_, when there is one
    std::size_t size_ = 0;
};

}  // namespace engine

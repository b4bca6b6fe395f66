#pragma once

#include <utility>

// Owns an object on its way through a queued call: the call takes it when it runs, and a call
// dropped unrun, because its receiver went first, deletes it with the holder.
template <typename T>
class HeldUntilTaken
{
public:
    explicit HeldUntilTaken(T* object)
        : m_object(object)
    {
    }
    ~HeldUntilTaken() { delete m_object; }
    HeldUntilTaken(const HeldUntilTaken&) = delete;
    HeldUntilTaken& operator=(const HeldUntilTaken&) = delete;

    T* take() { return std::exchange(m_object, nullptr); }

private:
    T* m_object;
};

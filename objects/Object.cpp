#include "objects/Object.h"

#include <atomic>

#include <glm/ext/matrix_transform.hpp>

#include "objects/ObjectManager.h"

namespace Objects {

Object::~Object()
{
    // An object deleted by someone other than its manager (an effect deleting
    // the pictures it showed) must not stay linked: the manager would walk a
    // freed pointer in its next pass.
    if (m_manager != nullptr)
        m_manager->Forget(this);
}

uint64_t Object::NextSerial()
{
    // Objects are made on the main thread, but scripts are parsed on a worker
    // that may build some; the counter costs nothing as an atomic.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Object::RemoveLater()
{
    if (m_manager != nullptr)
        m_manager->RemoveLater(this);
}

glm::mat4 Object::LocalTransform(const glm::mat4* parent) const
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(x + offsetX, y + offsetY, 0.0f));
    // The parent's transform applies first, then the object's own
    // translation: the order every composite (layouts, characters) draws its
    // children with. In glm's column-vector form that is own x parent.
    if (parent != nullptr)
        m = m * *parent;
    return m;
}

} // namespace Objects

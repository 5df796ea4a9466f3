#pragma once

#include "EROException.h"

#include <QString>
#include <memory>
#include <variant>
#include <vector>

class TROSerializer;

// Base of the records that travel in messages. A record lists its elements
// once, in declaration order; writing and reading follow the order the
// serializer asks for.
class TROComplexType
{
public:
    virtual ~TROComplexType();

    virtual QString ClassName() const = 0;
    // Copies every element of aSource when it is of the same class.
    virtual void Assign(const TROComplexType& aSource);
    // Every element read replaces the field's value.
    virtual void ReadComplex(TROSerializer& aSerializer);
    virtual void WriteComplex(TROSerializer& aSerializer) const;

    // Element names in the order a serializer without strict order uses:
    // alphabetical, letters compared without regard to case.
    std::vector<QString> MessageElementOrder() const;

protected:
    using TElementField = std::variant<QString*, qint32*, bool*>;
    struct TElement
    {
        const char* Name;
        TElementField Field;
    };
    // The elements in declaration order.
    virtual std::vector<TElement> Elements() = 0;

private:
    std::vector<TElement> ElementsInOrder(bool aStrictOrder) const;
};

// Record classes by name, so a reading side can create a record from the class
// name in a message.
using TROComplexTypeFactory = std::unique_ptr<TROComplexType> (*)();
void RegisterROClass(const QString& aClassName, TROComplexTypeFactory aFactory);
void UnregisterROClass(const QString& aClassName);
// Null when no class of that name is registered.
std::unique_ptr<TROComplexType> CreateROClass(const QString& aClassName);

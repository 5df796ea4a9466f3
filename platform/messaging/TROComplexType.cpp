/*
 * Writes and reads records by walking one element list, whose entries pair a name with a pointer
 * to the field. ElementsInOrder puts the list in declaration or alphabetical order, and
 * WriteComplex and ReadComplex both choose by the serializer's RecordStrictOrder, so the two sides
 * match only when their serializers answer alike. A separate table maps class names to factories,
 * from which CreateROClass makes new records.
 */
#include "TROComplexType.h"

#include "TRORegistry.h"
#include "TROSerializer.h"

#include <algorithm>

namespace
{
TRORegistry<QString, TROComplexTypeFactory>& Registry()
{
    static TRORegistry<QString, TROComplexTypeFactory> registry;
    return registry;
}
} // namespace

TROComplexType::~TROComplexType() = default;

void TROComplexType::Assign(const TROComplexType&) {}

std::vector<TROComplexType::TElement> TROComplexType::ElementsInOrder(bool aStrictOrder) const
{
    // Elements() hands out field pointers for reading too; writers only read them.
    std::vector<TElement> elements = const_cast<TROComplexType*>(this)->Elements();
    // Without regard to case "id" comes before "Name"; by character code "Name" would come first.
    // Names that compare equal keep their declaration order, so writer and reader still agree.
    if (!aStrictOrder)
        std::stable_sort(elements.begin(), elements.end(),
                         [](const TElement& aLeft, const TElement& aRight) {
                             return QLatin1String(aLeft.Name)
                                        .compare(QLatin1String(aRight.Name), Qt::CaseInsensitive) <
                                    0;
                         });
    return elements;
}

std::vector<QString> TROComplexType::MessageElementOrder() const
{
    std::vector<QString> names;
    for (const TElement& element : ElementsInOrder(false))
        names.push_back(QLatin1String(element.Name));
    return names;
}

void TROComplexType::WriteComplex(TROSerializer& aSerializer) const
{
    const bool strict = aSerializer.RecordStrictOrder();
    if (strict)
        aSerializer.ChangeClass(ClassName());
    for (const TElement& element : ElementsInOrder(strict))
    {
        const QString name = QLatin1String(element.Name);
        // The last branch takes whatever is left to be a bool: a new type in TElementField needs
        // its own branch here and in ReadComplex, or std::get throws.
        if (auto* text = std::get_if<QString*>(&element.Field))
            aSerializer.WriteAnsiString(name, **text);
        else if (auto* integer = std::get_if<qint32*>(&element.Field))
            aSerializer.WriteInteger(name, **integer);
        else
            aSerializer.WriteBoolean(name, *std::get<bool*>(element.Field));
    }
}

void TROComplexType::ReadComplex(TROSerializer& aSerializer)
{
    // Fields are replaced one by one, so a read that raises halfway leaves the earlier elements
    // with their new values. The class name that strict order puts first is not read here.
    for (const TElement& element : ElementsInOrder(aSerializer.RecordStrictOrder()))
    {
        const QString name = QLatin1String(element.Name);
        if (auto* text = std::get_if<QString*>(&element.Field))
            **text = aSerializer.ReadAnsiString(name);
        else if (auto* integer = std::get_if<qint32*>(&element.Field))
            **integer = aSerializer.ReadInteger(name);
        else
            *std::get<bool*>(element.Field) = aSerializer.ReadBoolean(name);
    }
}

void RegisterROClass(const QString& aClassName, TROComplexTypeFactory aFactory)
{
    Registry().Register(aClassName, aFactory);
}

void UnregisterROClass(const QString& aClassName)
{
    Registry().Unregister(aClassName);
}

std::unique_ptr<TROComplexType> CreateROClass(const QString& aClassName)
{
    const TROComplexTypeFactory factory = Registry().Find(aClassName);
    return factory ? factory() : nullptr;
}

/*
 * Defines construction, copying and moving of the record out of line, because its vector of
 * dtpAssetDetail needs the complete type, which the header only forward-declares.
 */
#include "dtpCellOrigin.h"

#include <utility>

#include "dtpAssetDetail.h"

dtpCellOrigin::dtpCellOrigin() = default;

// Stores the range and kind as given, without checking that start precedes end; assets starts
// empty and is filled separately.
dtpCellOrigin::dtpCellOrigin(const dtpZOLTObjectRef& object, const dtpAttribID& attribute, int start, int end,
                             int kind, const std::wstring& compositeAttributeTypeID,
                             const std::wstring& compositeAttributeObjectID)
    : kind(kind),
      start(start),
      end(end),
      attribute(attribute),
      object(object),
      compositeAttributeObjectID(compositeAttributeObjectID),
      compositeAttributeTypeID(compositeAttributeTypeID) {}

dtpCellOrigin::dtpCellOrigin(const dtpCellOrigin& other) = default;
dtpCellOrigin::dtpCellOrigin(dtpCellOrigin&& other) noexcept = default;
dtpCellOrigin& dtpCellOrigin::operator=(const dtpCellOrigin& other) = default;
dtpCellOrigin& dtpCellOrigin::operator=(dtpCellOrigin&& other) noexcept = default;
dtpCellOrigin::~dtpCellOrigin() = default;

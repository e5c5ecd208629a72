#include "dtpXMLElement.h"

dtpXMLElement::dtpXMLElement() = default;
dtpXMLElement::dtpXMLElement(const dtpXMLElement& other) = default;
dtpXMLElement::dtpXMLElement(dtpXMLElement&& other) noexcept = default;
dtpXMLElement& dtpXMLElement::operator=(const dtpXMLElement& other) = default;
dtpXMLElement& dtpXMLElement::operator=(dtpXMLElement&& other) noexcept = default;
dtpXMLElement::~dtpXMLElement() = default;

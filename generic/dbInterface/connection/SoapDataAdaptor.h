#pragma once
// Converts one record of the program into the generated SOAP form that a
// request carries. The source is not owned and must outlive the conversion.

template <class Source, class SoapType>
class SoapDataAdaptor {
 public:
  explicit SoapDataAdaptor(const Source* source) : source(source) {}
  SoapDataAdaptor(const SoapDataAdaptor&) = delete;
  SoapDataAdaptor& operator=(const SoapDataAdaptor&) = delete;
  virtual void convert() = 0;
  virtual ~SoapDataAdaptor() { delete soapData; }

  const Source* source;
  SoapType* soapData = nullptr;  // owned; null until convert has run
};

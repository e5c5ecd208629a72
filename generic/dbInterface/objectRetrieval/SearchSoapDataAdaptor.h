#pragma once
// The search parameters as the generated obj:SearchParameters of one call.
// The texts are converted once, when the adaptor is made; the made object
// points into the adaptor, so the adaptor must outlive the call.

#include <string>

#include "SoapDataAdaptor.h"
#include "dtpSearchParameters.h"
#include "soapH.h"

class SearchSoapDataAdaptor : public SoapDataAdaptor<dtpSearchParameters, obj__SearchParameters> {
 public:
  explicit SearchSoapDataAdaptor(const dtpSearchParameters* parameters);
  void convert() override;
  ~SearchSoapDataAdaptor() override = default;

 private:
  std::string contextID;
  std::string workspaceID;
  std::string searchString;
  obj__ObjectRef searchUnder;
};

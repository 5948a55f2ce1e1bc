// One HTTPS exchange of the ask feature, as the platform's post hook carries it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace formant::ask {

struct Request {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // name, value; in order
  std::string body;
};

struct Response {
  int status = 0;  // the HTTP status; 0 when no answer came
  std::string body;
};

}  // namespace formant::ask

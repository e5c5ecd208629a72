# cmake -DTEXT=stamp.txt -DOUTPUT=data.cpp -P dtpBuildTimestampGenerate.cmake
# The stamp is the line the Unix date command prints, without its line feed
# (28 characters): "Mon Dec  7 09:05:00 UTC 2026".

string(TIMESTAMP weekday "%a" UTC)
string(TIMESTAMP month "%b" UTC)
string(TIMESTAMP day "%d" UTC)
string(TIMESTAMP clock "%H:%M:%S" UTC)
string(TIMESTAMP year "%Y" UTC)
string(REGEX REPLACE "^0" " " day "${day}")
set(stamp "${weekday} ${month} ${day} ${clock} UTC ${year}")

file(WRITE ${TEXT} "${stamp}")
file(WRITE ${OUTPUT} "// Generated at build time; do not edit.
extern const char dtpBuildTimestampText[] = \"${stamp}\";
")

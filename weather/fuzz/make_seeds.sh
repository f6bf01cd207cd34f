#!/bin/sh
# Seeds of the weather files' fuzzer: one answer of each kind from the fixture
# service, and the hand-written files of the tests.
set -e
out=$1
python3 ../tools/weather-service/fixture_server.py --write-samples "$out"
cp tests/data/*.xml tests/data/*.dat "$out"/

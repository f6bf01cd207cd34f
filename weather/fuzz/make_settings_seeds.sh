#!/bin/sh
# Seeds of the viewer's settings file's fuzzer: the tests' settings files and
# one as the viewer writes it, with a station and preferred stations.
set -e
out=$1
cp tests/data/settings_*.dat "$out"/
cat > "$out/written.dat" <<'XML'
<Nubaro>
	<settings versionMajor="1" versionMinor="0"/>
	<preferences disconnectafterupdate="1">
		<windspeed unit="2" showzero="1"/>
		<temperatures unit="1"/>
	</preferences>
	<customviews current="1">
		<view>
			<temperatures display="1" displayfirst="1" left="1"/>
			<precipitations display="1" displayfirst="0" left="0"/>
			<wind display="0" displayfirst="0" left="0"/>
		</view>
	</customviews>
	<station id="NBRT0001">Lumenport</station>
	<displayorientation>1</displayorientation>
	<preferred_update_stations>
		<station id="NBRT0002">Harrow Vale</station>
		<station id="NBRT0003"> Saint-&#201;loi &amp; Pr&#233;s </station>
	</preferred_update_stations>
</Nubaro>
XML

#!/usr/bin/env bash
# Writes small XML documents into OUT, the seeds of the XML and settings fuzz
# targets: a settings file as the ringtone maker writes it, and the markup the
# parser takes (declaration, byte-order mark, comments, CDATA, processing
# instructions, references, mixed content, non-ASCII text).
#   make_xml_seeds.sh OUT
set -euo pipefail
out=$1
cat > "$out/settings.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Settings>
	<General Language="%app_path%/Deutsch.lng"/>
	<Filelist CurrentFolder="\My Documents\Ringtone sources" SelectedPath="\My Documents\Ringtone sources\tune.mp3"/>
</Settings>
XML
printf '\xEF\xBB\xBF<Settings><General Language="\\Program Files\\Sarvello\\English.lng"/><Filelist/></Settings>' > "$out/bom.xml"
cat > "$out/markup.xml" <<'XML'
<?xml version="1.0"?>
<?app run="1"?>
<!-- a comment -->
<Settings a="&amp;&lt;&gt;&quot;&apos;" b="&#65;&#x42;&#9;&#10;&#13;">
  <General Language="Dänisch – 汉语.lng">text &amp; more<![CDATA[<raw> ]]]]><![CDATA[>]]>tail</General>
  <Filelist CurrentFolder='single "quoted"' SelectedPath=""><empty/><!--x--></Filelist>
</Settings>
XML
printf '<a><b><c><d x="1"/></c></b><b/></a>' > "$out/nested.xml"

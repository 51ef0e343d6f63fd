#!/usr/bin/env bash
# Writes ../070_templates.sql from the template files here: the demo database keeps its
# templates in the stored-files table, as the back office does. The content goes in as
# hexadecimal so its UTF-8 bytes arrive unchanged through the cp1250 session. Run after
# changing a file.
set -euo pipefail
cd "$(dirname "$0")"
{
    echo "-- Demo: the print templates as stored files (FILE_NAME, CONTENT in hexadecimal)."
    echo "-- Made by db/demo/templates/to-sql.sh from the .rtm files there; do not edit."
    for file in *.rtm; do
        printf "INSERT INTO files (FILE_NAME, LAST_CHANGED, CONTENT) VALUES ('%s', NOW(), X'%s');\n" \
            "$file" "$(od -An -tx1 -v "$file" | tr -d ' \n')"
    done
    echo "-- The 58 mm receipt, offered once a till with narrow paper enables it."
    echo "INSERT INTO type_template (ID, DOC_TYPE, NAME, DESCRIPTION, FILENAME, DIRECT_PRINT, LAST_CHANGED, PARAMS) VALUES"
    echo "(6, 1, 'Račun POS 58 mm', 'Blagajniški račun 58 mm', 'PosBill58.rtm', '1', NOW(), 'DISABLED');"
} > ../070_templates.sql

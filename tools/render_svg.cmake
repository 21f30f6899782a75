# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DRSVG=rsvg-convert -DSVG=in.svg -DOUT=out.png -DWIDTH=w -DHEIGHT=h [-DSTYLE=x.css] [-DCOPY_TO=x.svg]
#       -P render_svg.cmake
# Renders one picture through a temporary file, checks that it is a PNG of the promised size (RGBA, or RGB when
# the picture is wholly opaque), and only then gives it its real name: a failed render never leaves a picture
# behind.
if(NOT EXISTS "${SVG}")
  message(FATAL_ERROR "Missing picture source: ${SVG}")
endif()
set(input "${SVG}")
if(COPY_TO)
  # Pictures that embed other built pictures refer to them as game/NAME.png: render from beside the game folder.
  configure_file("${SVG}" "${COPY_TO}" COPYONLY)
  set(input "${COPY_TO}")
endif()
set(style_args "")
if(STYLE)
  set(style_args --stylesheet "${STYLE}")
endif()
set(part "${OUT}.part.png")
execute_process(
  COMMAND "${RSVG}" ${style_args} --width ${WIDTH} --height ${HEIGHT} --output "${part}" "${input}"
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE "${part}")
  message(FATAL_ERROR "Cannot render ${SVG}: ${errors}")
endif()

# PNG header: signature (8 bytes), IHDR length and tag (8), width (4), height (4), bit depth (1), colour type (1).
file(READ "${part}" header LIMIT 26 HEX)
string(SUBSTRING "${header}" 32 8 width_hex)
string(SUBSTRING "${header}" 40 8 height_hex)
string(SUBSTRING "${header}" 50 2 colour_type)
math(EXPR got_width "0x${width_hex}")
math(EXPR got_height "0x${height_hex}")
if(NOT got_width EQUAL WIDTH OR NOT got_height EQUAL HEIGHT OR NOT colour_type MATCHES "^0[26]$")
  file(REMOVE "${part}")
  message(FATAL_ERROR "${SVG} rendered as ${got_width}x${got_height} (colour type ${colour_type}), "
                      "expected ${WIDTH}x${HEIGHT} RGB or RGBA")
endif()
file(RENAME "${part}" "${OUT}")

# Same sources, same bytes: no time stamps in the images, no build paths in
# the code, and an image base that does not follow the output path.
function(make_reproducible target image_base)
  target_compile_options(${target} PRIVATE
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
    -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  target_link_options(${target} PRIVATE
    -s -Wl,--no-insert-timestamp -Wl,--image-base,${image_base})
endfunction()
